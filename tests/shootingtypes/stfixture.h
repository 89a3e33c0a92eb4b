#pragma once
#include "support/wettkfixture.h"

class SchiessartFixture : public WettkFixture {};

/*
 * Names a fixture for the discipline tests that adds nothing to WettkFixture.
 */
#pragma once
#include "support/wettkfixture.h"

class DisziplinFixture : public WettkFixture {};

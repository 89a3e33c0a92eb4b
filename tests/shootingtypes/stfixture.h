#pragma once
#include "core/settings/setupdat.h"
#include "support/wettkfixture.h"

// A fresh competition database and a settings object of the test's own.
class SchiessartFixture : public WettkFixture {
protected:
    orvo::TSetupdat setupdat;
};

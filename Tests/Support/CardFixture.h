#pragma once

#include "Support/CardEnvironment.h"

#include <gtest/gtest.h>

namespace morvelle::test {

// A test on the card's environment (fake stores unless it asks for the real ones).
class CardFixture : public ::testing::Test, public CardEnvironment {
protected:
    explicit CardFixture(Stores stores = Stores::fakes) : CardEnvironment(stores) {}
};

}  // namespace morvelle::test

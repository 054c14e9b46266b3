// A booking's equipment rows: reading them as one list, rewriting them, and a failed
// rewrite that is logged and reported without throwing.
#include "data/equipment.h"

#include <gtest/gtest.h>

#include "lookup_fixture.h"

namespace data::testing {
namespace {

class Equipment : public LookupTest {};

TEST_P(Equipment, ReplaceStoresTheNamesUpToTheFirstEmptyField) {
  EXPECT_EQ(BookingEquipment(db(), 7), "");
  EXPECT_TRUE(ReplaceEquipmentBookings(db(), config(), 7, "Projector;Flipchart"));
  EXPECT_EQ(BookingEquipment(db(), 7), "Flipchart;Projector");
  EXPECT_TRUE(ReplaceEquipmentBookings(db(), config(), 7, "Screen;;Projector"));
  EXPECT_EQ(BookingEquipment(db(), 7), "Screen");
  EXPECT_TRUE(ReplaceEquipmentBookings(db(), config(), 8, " Beamer ;\"Pens;Paper\""));
  EXPECT_EQ(BookingEquipment(db(), 8), "Beamer;Pens;Paper");  // a quoted field keeps its ";"
  EXPECT_TRUE(ReplaceEquipmentBookings(db(), config(), 7, ""));
  EXPECT_EQ(BookingEquipment(db(), 7), "");
  EXPECT_EQ(BookingEquipment(db(), 8), "Beamer;Pens;Paper");
}

TEST_P(Equipment, FailedReplaceIsRolledBackLoggedAndReported) {
  ASSERT_TRUE(ReplaceEquipmentBookings(db(), config(), 7, "Projector"));
  // A name longer than the column: the delete before it must be undone.
  EXPECT_FALSE(ReplaceEquipmentBookings(db(), config(), 7, "Screen;" + std::string(16, 'x')));
  EXPECT_EQ(BookingEquipment(db(), 7), "Projector");
  EXPECT_NE(database().folder().read("Data/PlenaraErrors.log").find("Resource"), std::string::npos);
}

QUORVAL_ON_ALL_BACKENDS(Equipment);

}  // namespace
}  // namespace data::testing

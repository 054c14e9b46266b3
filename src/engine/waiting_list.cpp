// The waiting list: requests for a resource that was taken, matched against freed time.
#include <cstdint>

#include "db/connection.h"
#include "engine/schedule.h"

namespace engine {
namespace {

constexpr std::int64_t kMillisPerHour = 3'600'000;

}  // namespace

std::optional<TMeetRec> TSchedule::FindWaitingRequest(const TMeetRec& freed) {
  // The freed length in hours and whole minutes.
  const std::int64_t minutes = (freed.EndTime.totalMillis() - freed.StartTime.totalMillis()) / 60'000;
  const double freedHours = static_cast<double>(minutes / 60) + static_cast<double>(minutes % 60) / 60.0;
  auto query = db_.prepare(
      "SELECT Contact,Description,TimeLength,StartTime,EndTime FROM WaitingList "
      "WHERE RequestDate=? AND TimeLength<=? AND Resource=?");
  query->bind(1, freed.StartDate);
  query->bind(2, freedHours + 1e-9);  // a request of exactly the freed length fits
  query->bind(3, freed.Resource.str());
  const std::int64_t start = freed.StartTime.time().millis();
  while (query->step()) {
    // The booking starts when the freed time does; the request must accept that start
    // and an end its length later.
    const double length = query->column(2).asDecimal();
    const std::int64_t earliest = query->column(3).asTime().millis();
    const std::int64_t latest = query->column(4).asTime().millis();
    if (earliest > start || start + static_cast<std::int64_t>(length * kMillisPerHour) > latest) continue;
    TMeetRec request;
    request.StartDate = freed.StartDate;
    request.StartTime = freed.StartTime;
    request.EndTime = freed.EndTime;
    request.Resource = freed.Resource;
    request.TimeLength = length;
    request.Topic = query->column(1).asText();
    request.Contact = query->column(0).asText();
    return request;
  }
  return std::nullopt;
}

void TSchedule::RemoveWaitingRequest(const TMeetRec& request) {
  // Every matching row goes, so identical requests go together. A request without a
  // contact matches one without a contact.
  db_.execute(
      "DELETE FROM WaitingList WHERE RequestDate=? AND StartTime<=? AND EndTime>=? AND TimeLength=? "
      "AND COALESCE(Contact,'')=? AND Resource=?",
      {request.StartDate, request.EndTime.time(), request.StartTime.time(), request.TimeLength,
       request.Contact.str(), request.Resource.str()});
}

}  // namespace engine

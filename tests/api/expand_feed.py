"""Expands a calendar feed with an independent reader (icalendar, recurring_ical_events).

Usage: expand_feed.py FEED.ics FROM TO
Prints one line per occurrence whose start date lies from FROM to TO (inclusive), sorted:
  UID <tab> start <tab> end <tab> status
with times as the wall-clock times of the event's own time zone ("YYYY-MM-DD HH:MM"), then one
line per event: "TEXT" <tab> UID <tab> JSON of SUMMARY, LOCATION and DESCRIPTION.
Any warning while reading fails the run.
"""
import datetime
import json
import sys
import warnings

warnings.simplefilter("error")

import icalendar  # noqa: E402
import recurring_ical_events  # noqa: E402


def wall(value, zone):
    if isinstance(value, datetime.datetime):
        if value.tzinfo is not None and zone is not None:
            value = value.astimezone(zone)
        return value.strftime("%Y-%m-%d %H:%M")
    return value.strftime("%Y-%m-%d")


def main():
    path, first, last = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(path, "rb") as feed:
        calendar = icalendar.Calendar.from_ical(feed.read())
    first_day = datetime.date.fromisoformat(first)
    last_day = datetime.date.fromisoformat(last)
    lines = []
    texts = {}
    # A day of margin each side: the reader's window is in time, ours in start dates.
    for event in recurring_ical_events.of(calendar).between(first_day - datetime.timedelta(days=1),
                                                             last_day + datetime.timedelta(days=2)):
        start = event["DTSTART"].dt
        zone = start.tzinfo if isinstance(start, datetime.datetime) else None
        day = start.date() if isinstance(start, datetime.datetime) else start
        if day < first_day or day > last_day:
            continue
        uid = str(event["UID"])
        lines.append("\t".join([uid, wall(start, zone), wall(event["DTEND"].dt, zone), str(event.get("STATUS", ""))]))
        texts[uid] = {key: str(event.get(key, "")) for key in ("SUMMARY", "LOCATION", "DESCRIPTION")}
    for line in sorted(lines):
        print(line)
    for uid in sorted(texts):
        print("TEXT\t" + uid + "\t" + json.dumps(texts[uid], ensure_ascii=True))


main()

// Many writers of one process on one SQLite file: they take turns in arrival order, a
// wait that outlasts the busy timeout fails clearly, and every write of a crowd of
// threads lands without a "locked" failure.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "db/error.h"
#include "db/open.h"
#include "db/sqlite/sqlite_writer_queue.h"
#include "db/transaction.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Spins (bounded) until `queue` has `count` waiters.
void waitForWaiters(db::SqliteWriterQueue& queue, int count) {
  for (int i = 0; i < 5000 && queue.waiting() < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(queue.waiting(), count);
}

TEST(SqliteWriterQueue, TurnsGoInArrivalOrderAndATimedOutWaiterLeavesTheQueue) {
  TempDir home;
  auto queue = db::SqliteWriterQueue::forFile((home / "a.sqlite").string());
  EXPECT_EQ(queue, db::SqliteWriterQueue::forFile((home / "a.sqlite").string()));
  EXPECT_NE(queue, db::SqliteWriterQueue::forFile((home / "b.sqlite").string()));

  ASSERT_TRUE(queue->acquire(std::chrono::milliseconds(0)));
  EXPECT_FALSE(queue->acquire(std::chrono::milliseconds(20)));  // held: the wait times out
  EXPECT_EQ(queue->waiting(), 0);

  std::mutex orderMutex;
  std::vector<int> order;
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&, i] {
      ASSERT_TRUE(queue->acquire(std::chrono::seconds(30)));
      {
        std::lock_guard lock(orderMutex);
        order.push_back(i);
      }
      queue->release();
    });
    waitForWaiters(*queue, i + 1);
  }
  queue->release();
  for (auto& t : threads) t.join();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  // Free again: the next caller gets the turn at once.
  EXPECT_TRUE(queue->acquire(std::chrono::milliseconds(0)));
  queue->release();
}

TEST(SqliteWriters, AWriterWaitingPastTheBusyTimeoutFailsAndTheNextGetsTheTurn) {
  TempDir home;
  const std::string file = (home / "PL.sqlite").string();
  auto holder = db::open(file);
  holder->exec("CREATE TABLE t (a INTEGER)");
  auto waiting = db::open(file, db::OpenOptions{std::chrono::milliseconds(100)});
  db::Transaction held(*holder, db::Transaction::Kind::kWrite);
  try {
    db::Transaction blocked(*waiting, db::Transaction::Kind::kWrite);
    FAIL() << "two write transactions at once";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.isBusy()) << e.what();
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
  }
  // A write outside a transaction queues as well.
  auto insert = waiting->prepare("INSERT INTO t VALUES (2)");
  EXPECT_THROW(insert->execute(), db::Error);
  held.rollback();
  insert->execute();
  db::Transaction next(*waiting, db::Transaction::Kind::kWrite);
  waiting->exec("INSERT INTO t VALUES (3)");
  next.commit();
  EXPECT_EQ(holder->queryValue("SELECT COUNT(*) FROM t").asInteger(), 2);
}

// A crowd of sessions saving at once: each checks for a clash and writes in one write
// transaction that lasts a few milliseconds (as a save does), or writes one row on its own.
// With the lock polled through SQLite's busy handler, unlucky writers slept past a 1.5 s
// timeout while others came and went; queued, each waits only for those ahead of it.
TEST(SqliteWriters, ACrowdOfWritersAllSucceed) {
  TempDir home;
  const std::string file = (home / "PL.sqlite").string();
  db::open(file)->exec("CREATE TABLE Bookings (ID INTEGER PRIMARY KEY, Resource TEXT, Slot INTEGER)");
  constexpr int kThreads = 20;
  constexpr int kSaves = 8;
  std::atomic<int> failures{0};
  std::mutex messageMutex;
  std::string firstFailure;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      try {
        auto db = db::open(file, db::OpenOptions{std::chrono::milliseconds(1500)});
        auto clash = db->prepare("SELECT COUNT(*) FROM Bookings WHERE Resource = ? AND Slot = ?");
        auto insert = db->prepare("INSERT INTO Bookings (Resource, Slot) VALUES (?, ?)");
        for (int i = 0; i < kSaves; ++i) {
          const std::string resource = "Room " + std::to_string(t);
          if (i % 3 == 2) {
            insert->bind(1, db::Value(resource));
            insert->bind(2, db::Value(std::int64_t{i}));
            insert->execute();
            continue;
          }
          db::Transaction save(*db, db::Transaction::Kind::kWrite);
          clash->bind(1, db::Value(resource));
          clash->bind(2, db::Value(std::int64_t{i}));
          ASSERT_TRUE(clash->step());
          if (clash->column(0).asInteger() == 0) {
            insert->bind(1, db::Value(resource));
            insert->bind(2, db::Value(std::int64_t{i}));
            insert->execute();
          }
          clash->reset();
          // A save's own work (its checks, the expansion) keeps the turn a few milliseconds.
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          save.commit();
        }
      } catch (const std::exception& e) {
        ++failures;
        std::lock_guard lock(messageMutex);
        if (firstFailure.empty()) firstFailure = e.what();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0) << firstFailure;
  EXPECT_EQ(db::open(file)->queryValue("SELECT COUNT(*) FROM Bookings").asInteger(), kThreads * kSaves);
}

}  // namespace

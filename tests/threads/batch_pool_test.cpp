// The pool of a batch: every row computed once, taken in the order of the rows
// on the calling thread, and a stop that begins no row after it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "moundex/commands/batch_pool.h"

namespace moundex {
namespace {

// Rows of uneven lengths, so that later rows are often done before earlier ones.
void UnevenWork(std::size_t row) {
  if (row % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

TEST(BatchPool, EveryRowIsComputedOnceAndTakenInOrderOnTheCallingThread) {
  constexpr std::size_t Rows = 500;
  for (const std::size_t jobs : {1u, 2u, 8u}) {
    SCOPED_TRACE(jobs);
    std::vector<std::atomic<int>> computed(Rows);
    std::vector<std::size_t> taken;
    std::vector<std::size_t> afterRounds;
    const std::thread::id caller = std::this_thread::get_id();
    bool takenElsewhere = false;
    std::atomic<bool> workerOutOfRange{false};
    RowsInOrder calls;
    calls.compute = [&](std::size_t row, std::size_t worker) {
      if (worker >= jobs) workerOutOfRange = true;
      UnevenWork(row);
      ++computed[row];
    };
    calls.take = [&](std::size_t row) {
      takenElsewhere = takenElsewhere || std::this_thread::get_id() != caller;
      // Computed before it is taken.
      EXPECT_EQ(computed[row].load(), 1) << row;
      taken.push_back(row);
      return true;
    };
    calls.beforeRound = [] {};
    calls.afterRound = [&](std::size_t count) { afterRounds.push_back(count); };
    RunRowsInOrder(Rows, jobs, calls);
    ASSERT_EQ(taken.size(), Rows);
    for (std::size_t n = 0; n < Rows; ++n) {
      EXPECT_EQ(taken[n], n);
      EXPECT_EQ(computed[n].load(), 1) << n;
    }
    EXPECT_FALSE(takenElsewhere);
    EXPECT_FALSE(workerOutOfRange);
    ASSERT_FALSE(afterRounds.empty());
    EXPECT_EQ(afterRounds.back(), Rows);
    // One job computes and takes a row a round.
    if (jobs == 1) {
      EXPECT_EQ(afterRounds.size(), Rows);
    }
  }
}

TEST(BatchPool, AStopBeginsNoRowAfterItAndAThrowStopsTheThreadsToo) {
  constexpr std::size_t Rows = 2000;
  constexpr std::size_t StopAt = 50;
  for (const bool throwing : {false, true}) {
    for (const std::size_t jobs : {1u, 4u}) {
      SCOPED_TRACE(std::to_string(jobs) + (throwing ? " jobs, thrown" : " jobs, stopped"));
      std::atomic<std::size_t> begun{0};
      std::atomic<bool> stopped{false};
      std::atomic<bool> begunAfterStop{false};
      std::size_t lastTaken = 0;
      std::size_t afterStop = 0;
      RowsInOrder calls;
      calls.compute = [&](std::size_t row, std::size_t) {
        if (stopped) begunAfterStop = true;
        ++begun;
        UnevenWork(row);
      };
      calls.take = [&](std::size_t row) {
        lastTaken = row;
        if (row < StopAt) return true;
        if (throwing) throw std::runtime_error("stopped");
        return false;
      };
      calls.beforeRound = [] {};
      calls.afterRound = [&](std::size_t count) { afterStop = count; };
      // The rows running when it stops end; no thread is left running after it.
      const auto run = [&] {
        RunRowsInOrder(Rows, jobs, calls);
        stopped = true;
      };
      if (throwing) {
        EXPECT_THROW(run(), std::runtime_error);
        stopped = true;
      } else {
        run();
        EXPECT_EQ(afterStop, StopAt + 1);
      }
      EXPECT_EQ(lastTaken, StopAt);
      EXPECT_LT(begun.load(), Rows);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      EXPECT_FALSE(begunAfterStop);
    }
  }
}

}  // namespace
}  // namespace moundex

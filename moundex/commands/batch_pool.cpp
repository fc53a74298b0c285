#include "moundex/commands/batch_pool.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "moundex/platform/termination_signals.h"

namespace moundex {

namespace {

// What the threads share: the next row to take, which rows are computed, and
// the row the calling thread sleeps for.
struct RowBoard {
  explicit RowBoard(std::size_t count) : rows(count), done(count) {}

  const std::size_t rows;
  std::atomic<std::size_t> next{0};
  std::vector<std::atomic<bool>> done;
  // rows while the calling thread does not sleep.
  std::atomic<std::size_t> awaited;
  std::mutex mutex;
  std::condition_variable wake;

  // Marks `row` computed; wakes the calling thread only when it sleeps for it.
  void Done(std::size_t row) {
    done[row].store(true, std::memory_order_seq_cst);
    if (awaited.load(std::memory_order_seq_cst) == row) {
      // Under the mutex, so that the wake cannot fall between the calling
      // thread's last look and its sleep.
      { const std::lock_guard<std::mutex> lock(mutex); }
      wake.notify_one();
    }
  }

  void SleepUntilDone(std::size_t row) {
    std::unique_lock<std::mutex> lock(mutex);
    awaited.store(row, std::memory_order_seq_cst);
    wake.wait(lock, [&] { return done[row].load(std::memory_order_seq_cst); });
    awaited.store(rows, std::memory_order_relaxed);
  }

  bool IsDone(std::size_t row) const { return done[row].load(std::memory_order_acquire); }
};

}  // namespace

void RunRowsInOrder(std::size_t rows, std::size_t jobs, const RowsInOrder& calls) {
  RowBoard board(rows);
  board.awaited = rows;
  const auto work = [&](std::size_t worker) {
    for (std::size_t n = board.next++; n < rows; n = board.next++) {
      calls.compute(n, worker);
      board.Done(n);
    }
  };
  std::vector<std::thread> threads;
  // Whatever ends this function, no row is begun any more and every thread is
  // joined first.
  struct Joiner {
    std::vector<std::thread>& threads;
    std::atomic<std::size_t>& next;
    std::size_t end;
    ~Joiner() {
      next = end;
      for (std::thread& thread : threads) thread.join();
    }
  } joiner{threads, board.next, rows};
  if (jobs > 1) {
    // Only the calling thread takes a termination signal, which waits while
    // any thread holds a file aside under a name.
    const TerminationSignalsBlockedInNewThreads blocked;
    for (std::size_t worker = 1; worker < jobs; ++worker) threads.emplace_back(work, worker);
  }
  for (std::size_t taken = 0; taken < rows;) {
    calls.beforeRound();
    while (!board.IsDone(taken)) {
      const std::size_t n = board.next++;
      if (n >= rows) {
        board.SleepUntilDone(taken);
        break;
      }
      calls.compute(n, 0);
      board.Done(n);
    }
    // Every row done by now, in order.
    while (taken < rows && board.IsDone(taken)) {
      if (!calls.take(taken++)) {
        calls.afterRound(taken);
        return;
      }
    }
    calls.afterRound(taken);
  }
}

}  // namespace moundex

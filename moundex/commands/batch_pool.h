// The threads of a batch: rows computed on any number of threads, their
// outcomes taken on the calling thread in the order of the rows.
#pragma once

#include <cstddef>
#include <functional>

namespace moundex {

// Computes rows 0 to rows - 1, `compute(row, worker)` each, on `jobs` threads:
// the calling thread (worker 0) and jobs - 1 threads started here (workers 1
// to jobs - 1, the termination signals blocked in them), each taking the next
// row not yet taken. The calling thread calls `take(row)` for every row in
// order once it is computed; while the next row in order is not computed it
// computes a row itself, or when none is left, sleeps until that row is done
// (a worker wakes it only then). `take` returns false to stop the batch: no
// row is begun after that, and nothing more is taken but `afterRound`. On the calling thread,
// `beforeRound()` comes before each round of rows computed and taken, and
// `afterRound(taken)` after it, with the number of rows taken so far. An
// exception from any of them stops the threads and is thrown on. Every thread
// is joined before it returns.
struct RowsInOrder {
  std::function<void(std::size_t row, std::size_t worker)> compute;
  std::function<bool(std::size_t row)> take;
  std::function<void()> beforeRound;
  std::function<void(std::size_t taken)> afterRound;
};
void RunRowsInOrder(std::size_t rows, std::size_t jobs, const RowsInOrder& calls);

}  // namespace moundex

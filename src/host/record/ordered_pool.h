#pragma once
// Jobs run on a fixed number of worker threads, and what each one leaves to do afterwards (write
// its bytes, count its colours) runs in the caller's thread in the order the jobs were added, so
// that what a recording writes does not depend on how many workers made it.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quor::host {

class OrderedPool {
 public:
  // Runs in the caller's thread, in the order of the jobs.
  using Delivery = std::function<void()>;
  // Runs on a worker; returns its delivery (empty: nothing to deliver).
  using Job = std::function<Delivery()>;

  // With one worker every job and its delivery run at once in the caller's thread. With more,
  // the threads start with the second job: a lone job runs in the caller's thread at finish(),
  // so that a run of one picture costs what it costs on one worker.
  explicit OrderedPool(int workers);
  OrderedPool(const OrderedPool&) = delete;
  OrderedPool& operator=(const OrderedPool&) = delete;
  // As stop().
  ~OrderedPool();

  // Queues the job, then delivers the jobs done at the front of the queue, waiting while the
  // queue is full; an exception of a job or a delivery comes out of the add() or finish()
  // that reaches it, and the pool is then no longer to be used.
  void add(Job job);
  // Waits for every job and delivers the rest.
  void finish();
  // Drops the jobs not started and their deliveries, and waits for those running; the pool
  // is then no longer to be used.
  void stop();

  int workers() const { return workers_; }

 private:
  struct Slot {
    Job job;
    Delivery delivery;
    std::exception_ptr error;
    bool done = false;
  };

  void start_workers();
  void queue(Job job);
  void work();
  // Delivers the done slots at the front; waits for the front one while more than `waiting`
  // slots are queued.
  void deliver(std::size_t waiting);

  int workers_;
  std::size_t queue_limit_;
  std::mutex mutex_;
  std::condition_variable job_added_, job_done_;
  std::deque<Slot> slots_;   // in the order added; a worker holds a reference to its slot
  std::size_t started_ = 0;  // slots at the front that a worker has taken
  int sleeping_ = 0;         // workers waiting for a job
  bool stopping_ = false;
  Job first_;  // the first job, held until a second one starts the workers
  std::vector<std::thread> threads_;
};

// The processors this process may run on (its affinity mask), at least 1.
int usable_processors();

}  // namespace quor::host

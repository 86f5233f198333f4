#include "host/record/ordered_pool.h"

#include <sched.h>

namespace quor::host {

OrderedPool::OrderedPool(int workers)
    : workers_(workers < 1 ? 1 : workers),
      // Enough to keep every worker busy while the caller delivers, few enough to bound memory.
      queue_limit_(static_cast<std::size_t>(2 * workers_)) {}

void OrderedPool::start_workers() {
  threads_.reserve(static_cast<std::size_t>(workers_));
  for (int i = 0; i < workers_; ++i) threads_.emplace_back([this] { work(); });
}

OrderedPool::~OrderedPool() {
  stop();
}

void OrderedPool::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  job_added_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
  slots_.clear();
  first_ = nullptr;
}

void OrderedPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    while (!stopping_ && started_ == slots_.size()) {
      ++sleeping_;
      job_added_.wait(lock);
      --sleeping_;
    }
    if (stopping_) return;
    Slot& slot = slots_[started_++];
    Job job = std::move(slot.job);
    lock.unlock();
    Delivery delivery;
    std::exception_ptr error;
    try {
      delivery = job();
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    slot.delivery = std::move(delivery);
    slot.error = error;
    slot.done = true;
    // The caller waits for the front job alone: any other done wakes it for nothing.
    if (&slot == &slots_.front()) job_done_.notify_all();
  }
}

void OrderedPool::add(Job job) {
  if (workers_ == 1) {
    if (const Delivery delivery = job()) delivery();
    return;
  }
  if (threads_.empty()) {
    if (!first_) {
      first_ = std::move(job);
      return;
    }
    start_workers();
    queue(std::move(first_));
    first_ = nullptr;
  }
  queue(std::move(job));
  deliver(queue_limit_);
}

// A worker that finishes its job takes the next without sleeping, so a job may wait for one
// that is busy: one asleep is woken (a system call, and often a processor brought out of idle)
// only when the jobs not taken outnumber the workers awake, or when the caller is about to wait
// (deliver).
void OrderedPool::queue(Job job) {
  bool wake = false;
  {
    const std::lock_guard lock(mutex_);
    slots_.push_back({std::move(job), {}, {}, false});
    wake =
        sleeping_ > 0 && slots_.size() - started_ > static_cast<std::size_t>(workers_ - sleeping_);
  }
  if (wake) job_added_.notify_one();
}

void OrderedPool::finish() {
  if (first_) {
    const Job job = std::move(first_);
    first_ = nullptr;
    if (const Delivery delivery = job()) delivery();
  }
  deliver(0);
}

void OrderedPool::deliver(std::size_t waiting) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (slots_.empty()) return;
    if (!slots_.front().done) {
      if (slots_.size() <= waiting) return;
      // Nothing for the caller to do meanwhile: every job not taken gets a worker.
      if (sleeping_ > 0 && started_ < slots_.size()) job_added_.notify_all();
      job_done_.wait(lock, [this] { return slots_.front().done; });
    }
    Slot slot = std::move(slots_.front());
    slots_.pop_front();
    --started_;
    lock.unlock();
    if (slot.error) std::rethrow_exception(slot.error);
    if (slot.delivery) slot.delivery();
    lock.lock();
  }
}

int usable_processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count < 1 ? 1 : count;
}

}  // namespace quor::host

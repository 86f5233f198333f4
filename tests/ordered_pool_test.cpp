// The worker pool of the recordings: deliveries in the order of the jobs, whatever order the
// workers finish them in, and a failure where it happened in that order.

#include "host/record/ordered_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quor::host {
namespace {

// Work that takes long for low numbers and little for high ones, so that workers finish the
// later jobs first.
long busy_work(int job, int jobs) {
  long sum = 0;
  for (long i = 0; i < (jobs - job) * 20'000L; ++i) sum += i % 7;
  return sum;
}

TEST(OrderedPool, DeliversInTheOrderOfTheJobs) {
  for (const int workers : {1, 2, 7}) {
    SCOPED_TRACE(workers);
    OrderedPool pool(workers);
    std::vector<int> delivered;
    std::atomic<int> ran{0};
    const int jobs = 60;
    for (int job = 0; job < jobs; ++job) {
      pool.add([&, job] {
        busy_work(job, jobs);
        ++ran;
        return [&delivered, job] { delivered.push_back(job); };
      });
    }
    pool.finish();
    EXPECT_EQ(ran, jobs);
    ASSERT_EQ(delivered.size(), static_cast<std::size_t>(jobs));
    for (int job = 0; job < jobs; ++job) EXPECT_EQ(delivered[static_cast<std::size_t>(job)], job);
  }
}

// A lone job, too, runs in the caller's thread: the workers start only with a second one.
TEST(OrderedPool, DeliveriesRunInTheCallersThreadAndJobsOnWorkersUnlessThereIsOne) {
  struct Case {
    int workers;
    int jobs;
    bool jobs_on_caller;
  };
  for (const Case c :
       {Case{1, 10, true}, Case{3, 10, false}, Case{3, 1, true}, Case{8, 2, false}}) {
    SCOPED_TRACE(std::to_string(c.jobs) + " jobs on " + std::to_string(c.workers));
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::thread::id> job_threads, delivery_threads;
    std::mutex mutex;
    OrderedPool pool(c.workers);
    for (int job = 0; job < c.jobs; ++job) {
      pool.add([&] {
        {
          const std::lock_guard lock(mutex);
          job_threads.push_back(std::this_thread::get_id());
        }
        return [&] { delivery_threads.push_back(std::this_thread::get_id()); };
      });
    }
    pool.finish();
    EXPECT_EQ(delivery_threads.size(), static_cast<std::size_t>(c.jobs));
    for (const std::thread::id id : delivery_threads) EXPECT_EQ(id, caller);
    for (const std::thread::id id : job_threads) EXPECT_EQ(id == caller, c.jobs_on_caller);
  }
}

// Jobs may wait for a busy worker rather than wake one, but not once the caller waits for them:
// every worker then takes one. Each job here ends only when all of them run at once (or after
// a few seconds, counted as a failure); they are added slowly, so that each finds the workers
// before it awake.
TEST(OrderedPool, JobsLeftWhenTheCallerWaitsRunAtOnce) {
  for (const int workers : {2, 4}) {
    SCOPED_TRACE(workers);
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    std::atomic<int> alone{0};
    OrderedPool pool(workers);
    for (int job = 0; job < workers; ++job) {
      pool.add([&]() -> OrderedPool::Delivery {
        std::unique_lock lock(mutex);
        ++running;
        changed.notify_all();
        if (!changed.wait_for(lock, std::chrono::seconds(5), [&] { return running >= workers; })) {
          ++alone;
        }
        return nullptr;
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pool.finish();
    EXPECT_EQ(alone, 0);
  }
}

TEST(OrderedPool, AFailureComesOutAfterTheDeliveriesBeforeIt) {
  for (const int workers : {1, 4}) {
    SCOPED_TRACE(workers);
    std::vector<int> delivered;
    std::string error;
    try {
      OrderedPool pool(workers);
      for (int job = 0; job < 40; ++job) {
        pool.add([&delivered, job]() -> OrderedPool::Delivery {
          if (job == 17) throw std::runtime_error("job 17 failed");
          return [&delivered, job] { delivered.push_back(job); };
        });
      }
      pool.finish();
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    EXPECT_EQ(error, "job 17 failed");
    ASSERT_EQ(delivered.size(), 17u);
    for (int job = 0; job < 17; ++job) EXPECT_EQ(delivered[static_cast<std::size_t>(job)], job);
  }
}

TEST(OrderedPool, AFailingDeliveryStopsTheRest) {
  std::vector<int> delivered;
  EXPECT_THROW(
      {
        OrderedPool pool(3);
        for (int job = 0; job < 30; ++job) {
          pool.add([&delivered, job] {
            return [&delivered, job] {
              if (job == 5) throw std::runtime_error("disk full");
              delivered.push_back(job);
            };
          });
        }
        pool.finish();
      },
      std::runtime_error);
  EXPECT_EQ(delivered, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace quor::host

#pragma once

// Runs a piece of work on a thread of its own and ends the whole test run if it does not return
// in time: a reader that hangs on bad input must show up as a failure, not stall the suite until
// the runner's own time limit.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>

inline void finishesWithin (std::chrono::seconds limit, const std::function<void()>& work, const std::string& what)
{
    std::packaged_task<void()> task (work);
    auto finished = task.get_future();
    std::thread worker (std::move (task));

    if (finished.wait_for (limit) == std::future_status::timeout)
    {
        ADD_FAILURE() << what << " did not return within " << limit.count() << " s";
        std::fflush (nullptr);
        std::abort(); // the stuck thread cannot be stopped any other way
    }

    worker.join();
    finished.get();
}

#pragma once

// Busy loops on the cores a program under test runs on, so that its frames come late as on a
// slow machine: one thread spinning on each core given, until the object goes.

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <thread>
#include <vector>

class BusyLoops {
public:
    explicit BusyLoops(const std::vector<int>& cores)
    {
        for (int core : cores) {
            m_threads.emplace_back([this] {
                volatile unsigned long spin = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(core, &set);
            pthread_setaffinity_np(m_threads.back().native_handle(), sizeof(set), &set);
        }
    }
    ~BusyLoops()
    {
        m_stop = true;
        for (std::thread& t : m_threads)
            t.join();
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

    // The first two cores this process may run on: the program runs there (taskset -c), beside
    // the busy loops.
    static std::vector<int> ProgramCores()
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        std::vector<int> cores;
        if (sched_getaffinity(0, sizeof(set), &set) == 0) {
            for (int cpu = 0; cpu < CPU_SETSIZE && cores.size() < 2; ++cpu) {
                if (CPU_ISSET(cpu, &set))
                    cores.push_back(cpu);
            }
        }
        return cores;
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

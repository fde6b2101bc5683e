#pragma once

// PublishedWords hands a few words from the audio thread to any other thread, read whole: the
// writer marks a write under way (an odd version), writes, and marks it done; a reader that saw a
// write under way, or one that began while it read, reads again. The writer never waits.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace nuvel
{
template <size_t count>
class PublishedWords
{
public:
    using Words = std::array<uint64_t, count>;

    /** One thread only. */
    void write (const Words& newWords) noexcept
    {
        const auto current = version.load (std::memory_order_relaxed);
        version.store (current + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
        for (size_t i = 0; i < count; ++i)
            words[i].store (newWords[i], std::memory_order_relaxed);
        version.store (current + 2, std::memory_order_release);
    }

    /** Any thread. */
    Words read() const noexcept
    {
        Words result {};

        for (;;)
        {
            const auto current = version.load (std::memory_order_acquire);
            for (size_t i = 0; i < count; ++i)
                result[i] = words[i].load (std::memory_order_relaxed);
            std::atomic_thread_fence (std::memory_order_acquire);

            if (current % 2 == 0 && version.load (std::memory_order_relaxed) == current)
                return result;
        }
    }

private:
    std::array<std::atomic<uint64_t>, count> words {};
    std::atomic<uint32_t> version { 0 };
};
} // namespace nuvel

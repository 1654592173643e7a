#pragma once

#include <gtest/gtest.h>

#include <functional>

#include <QtTest/QTest>

#include "tests/support/PollUntil.h"

// The one wait of the widget tests: runs the event loop until done() holds or the generous
// limit passes, and says whether it held. A condition that holds ends it at once, so only a
// test that failed waits the whole limit.
inline bool RunEventsUntil(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, kPollLimit_ms);
}

// gtest forms of Qt's QTRY_* checks, which report to QTest's own log: inside a gtest run
// nobody reads that log, so a QTRY_* check that times out passes. These wait as
// RunEventsUntil, then check the condition once more with gtest.

#define ASSERT_EVENTUALLY(condition)                                                               \
    do {                                                                                           \
        if (!RunEventsUntil([&] { return static_cast<bool>(condition); })) {                       \
            ASSERT_TRUE(condition) << "still false after " << kPollLimit_ms << " ms: " #condition; \
        }                                                                                          \
    } while (false)

#define ASSERT_EVENTUALLY_EQ(actual, expected)                                         \
    do {                                                                               \
        if (!RunEventsUntil([&] { return (actual) == (expected); })) {                 \
            ASSERT_EQ(actual, expected) << "after waiting " << kPollLimit_ms << " ms"; \
        }                                                                              \
    } while (false)

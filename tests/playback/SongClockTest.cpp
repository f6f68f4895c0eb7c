/*
 * Tests SongClock, which turns the host's per-block time report (playing flag, tempo, position in
 * quarters) into a tempo, a playing state, a transport change and a position for each sample of
 * the block. Each test prepares a clock at 48 kHz and calls beginBlock once per block, then reads
 * tempo(), transport(), positionInBlock() or sampleAt(). Between reports the clock predicts each
 * block's start from the last position and tempo. A reported position replaces the prediction only
 * when it jumps.
 */
#include "playback/SongClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 480; // a tenth of a second

using Transport = SongClock::Transport;

// A report that the host is playing at the given position and tempo.
HostTime playingAt(double ppq, double bpm = 120.0)
{
    return { true, bpm, ppq };
}

// The clock's own tempo is set before prepare() and is the one it falls back on when no usable
// tempo is reported.
SongClock preparedClock(double ownTempo = SongClock::defaultTempo)
{
    SongClock clock;
    clock.setOwnTempo(ownTempo);
    clock.prepare(rate);
    return clock;
}

TEST(SongClock, TempoIsClampedAndAMissingOneIsTheClocksOwn)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The first block reports 150 bpm, yet a missing, NaN or infinite tempo yields the own tempo
    // of 90, not the last reported one. Finite values are clamped to 20–999. The second report's
    // position, 480 × 150 / 2,880,000 = 0.025 quarters, matches the prediction, so only the tempo
    // varies.
    const struct
    {
        std::optional<double> reported;
        double expected;
    } rows[] = { { 137.0, 137.0 },  { 173.5, 173.5 },
                 { 0.0, 20.0 },     { -40.0, 20.0 },
                 { 5000.0, 999.0 }, { std::nullopt, 90.0 },
                 { nan, 90.0 },     { std::numeric_limits<double>::infinity(), 90.0 } };
    for (const auto& row : rows)
    {
        auto clock = preparedClock(90.0);
        clock.beginBlock(playingAt(0.0, 150.0), block);
        clock.beginBlock(HostTime{ true, row.reported, block * 150.0 / (60.0 * rate) }, block);
        EXPECT_EQ(clock.tempo(), row.expected) << (row.reported ? *row.reported : -1.0);
    }
}

TEST(SongClock, RunsFreeAtItsOwnTempoBeforeAnyReportAndInTheStandalone)
{
    auto clock = preparedClock(90.0);
    clock.beginBlock(std::nullopt, block);
    clock.beginBlock(std::nullopt, block);
    EXPECT_FALSE(clock.isPlaying());
    EXPECT_EQ(clock.tempo(), 90.0);
    // One stopped block at 90 bpm advances 480 × 90 / 2,880,000 = 0.015 quarters, so the second
    // block starts there.
    EXPECT_DOUBLE_EQ(clock.positionInBlock(0), block * 90.0 / (60.0 * rate));

    // The Standalone's play head: a report without tempo, position or transport.
    auto standalone = preparedClock(90.0);
    // Three empty reports, read at the end of the third block, give 3 × 0.015 = 0.045 quarters.
    for (int i = 0; i < 3; ++i)
        standalone.beginBlock(HostTime{}, block);
    EXPECT_FALSE(standalone.isPlaying());
    EXPECT_EQ(standalone.tempo(), 90.0);
    EXPECT_DOUBLE_EQ(standalone.positionInBlock(block), 3.0 * block * 90.0 / (60.0 * rate));
}

// The LV2 wrapper reports only in blocks where the host sent a time position.
TEST(SongClock, BlocksWithoutAReportContinueTheLastPositionAtItsTempo)
{
    // At 150 bpm each unreported block adds 0.025 quarters, so block i starts at 8 + 0.025 i while
    // the transport stays playing.
    auto clock = preparedClock();
    clock.beginBlock(playingAt(8.0, 150.0), block);
    EXPECT_EQ(clock.transport(), Transport::started);
    for (int i = 1; i <= 3; ++i)
    {
        clock.beginBlock(std::nullopt, block);
        EXPECT_EQ(clock.transport(), Transport::continued);
        EXPECT_TRUE(clock.isPlaying());
        EXPECT_EQ(clock.tempo(), 150.0);
        EXPECT_NEAR(clock.positionInBlock(0), 8.0 + i * block * 150.0 / (60.0 * rate), 1e-12);
    }
}

TEST(SongClock, AReportedPositionMovesTheClockOnlyWhenItJumps)
{
    // At 120 bpm one sample is 1/24000 quarter, so the second block is predicted at 480/24000 =
    // 0.02.
    const double oneSample = 120.0 / (60.0 * rate);
    const double predicted = block * oneSample; // where the second block starts
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* what;
        std::optional<double> reported; // for the second block
        Transport transport;
        double position;
    } rows[] = {
        { "as predicted", predicted, Transport::continued, predicted },
        { "within a sample", predicted + 0.9 * oneSample, Transport::continued, predicted },
        { "forward", 16.0, Transport::located, 16.0 },
        { "backwards", predicted - 2.0 * oneSample, Transport::located, predicted - 2.0 * oneSample },
        { "loop to before the start", -4.0, Transport::located, -4.0 },
        { "not a number", nan, Transport::continued, predicted },
        { "absurd", 1e15, Transport::continued, predicted },
        { "missing", std::nullopt, Transport::continued, predicted },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        auto clock = preparedClock();
        clock.beginBlock(playingAt(0.0), block);
        clock.beginBlock(HostTime{ true, 120.0, row.reported }, block);
        EXPECT_EQ(clock.transport(), row.transport);
        EXPECT_TRUE(clock.isPlaying());
        EXPECT_NEAR(clock.positionInBlock(0), row.position, 1e-12);
        // The block end must sit one block later at the same tempo, whichever start was taken.
        EXPECT_NEAR(clock.positionInBlock(block), row.position + block * oneSample, 1e-9);
    }
}

TEST(SongClock, StartAndStopFollowTheHostsTransport)
{
    auto clock = preparedClock();
    // Never having played, a stopped report is "continued", yet its tempo is adopted.
    clock.beginBlock(HostTime{ false, 100.0, 3.0 }, block);
    EXPECT_EQ(clock.transport(), Transport::continued);
    EXPECT_FALSE(clock.isPlaying());
    EXPECT_EQ(clock.tempo(), 100.0); // stopped, a reported tempo still counts

    clock.beginBlock(playingAt(3.0, 100.0), block);
    EXPECT_EQ(clock.transport(), Transport::started);
    EXPECT_DOUBLE_EQ(clock.positionInBlock(0), 3.0);

    // Stopping keeps the predicted 3 + 480 × 100 / 2,880,000 ≈ 3.0167 and ignores the reported 7.
    clock.beginBlock(HostTime{ false, 100.0, 7.0 }, block);
    EXPECT_EQ(clock.transport(), Transport::stopped);
    EXPECT_FALSE(clock.isPlaying());
    // Stopped, the clock runs on from where the song was, not from the host's position.
    const double stoppedAt = 3.0 + block * 100.0 / (60.0 * rate);
    EXPECT_NEAR(clock.positionInBlock(0), stoppedAt, 1e-12);

    // Playing without a position gives nothing to start from.
    clock.beginBlock(HostTime{ true, 100.0, std::nullopt }, block);
    EXPECT_EQ(clock.transport(), Transport::continued);
    EXPECT_FALSE(clock.isPlaying());
}

TEST(SongClock, ATempoChangeKeepsThePositionAndConvertsBothWays)
{
    auto clock = preparedClock();
    double expected = 0.0;
    double bpm = 60.0;
    for (int i = 0; i < 50; ++i)
    {
        // Block lengths grow by one and the tempo changes every block, with no position reported.
        // The position must accumulate each block's length at that block's own tempo.
        clock.beginBlock(HostTime{ false, bpm, std::nullopt }, block + i);
        ASSERT_NEAR(clock.positionInBlock(0), expected, 1e-9);
        for (const int offset : { 0, 1, block / 2 })
            ASSERT_EQ(clock.sampleAt(clock.positionInBlock(offset)), clock.blockStart() + offset);
        expected += (block + i) * bpm / (60.0 * rate);
        // fmod keeps the next tempo in 60 to just under 360 bpm.
        bpm = 60.0 + std::fmod(bpm * 1.7, 300.0);
    }
}
} // namespace

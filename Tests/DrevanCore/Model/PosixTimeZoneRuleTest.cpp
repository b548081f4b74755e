/*
 * Checks the POSIX TZ rule parser: which rule strings it accepts or refuses, how it finds the rule
 * at the end of a version-2 zone file, and what offsets and earliest instants a parsed rule gives
 * around daylight-saving changes in Berlin, Santiago and Tokyo.
 */
#include "DrevanCore/Model/PosixTimeZoneRule.h"

#include <gtest/gtest.h>

#include <string>

using drevan::PosixTimeZoneRule;

TEST(PosixTimeZoneRuleTest, ReadsTheRulesZoneFilesEndWith) {
    for (const char* text :
         {"CET-1CEST,M3.5.0,M10.5.0/3", "<-04>4<-03>,M9.1.6/24,M4.1.6/24", "JST-9", "<+00>0",
          "IST-2IDT,M3.4.4/26,M10.5.0", "<-02>2<-01>,M3.5.0/-1,M10.5.0/0",
          "<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45", "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", "EST5EDT",
          "XXX3YYY,J60/2,300/3", "IST-1GMT0,M10.5.0,M3.5.0/1"})
        EXPECT_TRUE(PosixTimeZoneRule::parse(text)) << text;
    // Each refused string breaks one rule: a missing offset, a name under three letters, a lone
    // transition, month 13, week 6, weekday 7, Julian day 0, an offset of 25 hours, an empty or
    // unclosed quoted name, trailing text, a transition hour of 168 (while -1, 24 and 26 pass
    // above), or a third transition.
    for (const char* text :
         {"", "CET", "C-1", "CET-1CEST,M3.5.0", "CET-1CEST,M13.5.0,M10.5.0", "CET-1CEST,M3.6.0,M10.5.0",
          "CET-1CEST,M3.5.7,M10.5.0", "CET-1CEST,J0,J10", "CET-25", "<>1", "<CET-1", "CET-1 ",
          "CET-1CEST,M3.5.0,M10.5.0/168", "CET-1CEST,M3.5.0,M10.5.0,x"})
        EXPECT_FALSE(PosixTimeZoneRule::parse(text)) << text;
}

TEST(PosixTimeZoneRuleTest, FindsTheRuleAtTheEndOfATZifFile) {
    // A minimal version-2 file: the magic, 40 NUL bytes, then the rule between two line breaks;
    // the closing break is required, as a check below shows.
    std::string file("TZif2");
    file.append(40, '\0');
    file += "\nCET-1CEST,M3.5.0,M10.5.0/3\n";
    const auto rule = PosixTimeZoneRule::fromTZif(file);
    ASSERT_TRUE(rule);
    EXPECT_TRUE(rule->hasDaylightSaving());
    EXPECT_FALSE(PosixTimeZoneRule::fromTZif("TZif\0" + file.substr(5)));       // version 1 has no rule
    EXPECT_FALSE(PosixTimeZoneRule::fromTZif(file.substr(0, file.size() - 1))); // no final line break
    // An empty line between the breaks holds no rule.
    EXPECT_FALSE(PosixTimeZoneRule::fromTZif("TZif2\n\n"));
    // Without the zone-file magic at the start, the text is refused even though a rule line
    // follows.
    EXPECT_FALSE(PosixTimeZoneRule::fromTZif("not a zone file\nCET-1\n"));
}

TEST(PosixTimeZoneRuleTest, OffsetsAndLocalTimesAroundChanges) {
    const auto berlin = PosixTimeZoneRule::parse("CET-1CEST,M3.5.0,M10.5.0/3").value();
    // 2024-03-31T01:00:00Z and 2024-10-27T01:00:00Z are the changes.
    EXPECT_EQ(berlin.offsetAt(1711846799), 3600);
    EXPECT_EQ(berlin.offsetAt(1711846800), 7200);
    EXPECT_EQ(berlin.offsetAt(1729990799), 7200);
    EXPECT_EQ(berlin.offsetAt(1729990800), 3600);
    const std::int64_t march31 = 1711843200;                       // 2024-03-31 as local seconds since 1970
    const std::int64_t october27 = 1729987200;                     // 2024-10-27 as local seconds since 1970
    EXPECT_EQ(berlin.earliestInstant(march31 + 9000), 1711846800); // 02:30 skipped: the jump
    EXPECT_EQ(berlin.earliestInstant(march31 + 3 * 3600), 1711846800); // 03:00 is the jump itself
    // Local 02:30 on 27 October first occurs under +2, at 00:30 UTC: 1729987200 + 1800 =
    // 1729989000. Local 03:00 in the next check comes after the fall back, under +1, so it is
    // 02:00 UTC = 1729987200 + 7200.
    EXPECT_EQ(berlin.earliestInstant(october27 + 9000), 1729989000);   // 02:30 twice: the first
    EXPECT_EQ(berlin.earliestInstant(october27 + 3 * 3600), 1729994400);

    // Southern summer: daylight-saving time spans the new year.
    const auto santiago = PosixTimeZoneRule::parse("<-04>4<-03>,M9.1.6/24,M4.1.6/24").value();
    EXPECT_EQ(santiago.offsetAt(1704067200), -3 * 3600); // 2024-01-01T00:00:00Z
    EXPECT_EQ(santiago.offsetAt(1719792000), -4 * 3600); // 2024-07-01T00:00:00Z
    // 2024-09-08 00:00 local does not exist; the day starts at the jump, 04:00 UTC.
    EXPECT_EQ(santiago.earliestInstant(1725753600), 1725768000);

    const auto tokyo = PosixTimeZoneRule::parse("JST-9").value();
    EXPECT_FALSE(tokyo.hasDaylightSaving());
    EXPECT_EQ(tokyo.offsetAt(4000000000), 9 * 3600);
    // Under the fixed +9 offset, local 09:00 on 1 January 1970 (32400 local seconds) is instant 0.
    EXPECT_EQ(tokyo.earliestInstant(32400), 0);
}

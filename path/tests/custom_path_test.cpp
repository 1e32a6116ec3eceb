// Paths built from point lists and sampled by length ratio: segmenting for every type and point
// count, the sampled values, the paths that have nothing to sample, the per-type tables, the
// authored record, and the pool that paths and segments come back from clean.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "path/bezier.h"
#include "path/bezier_utilities.h"
#include "path/custom_path.h"
#include "path/custom_path_data.h"
#include "path/custom_path_utilities.h"
#include "platform/bundle/codecs/data_asset_codec.h"
#include "platform/bundle/data_asset.h"
#include "resource/obj_pool.h"
#include "tests/support/log_capture.h"

namespace ashen {
namespace {

using ::testing::ElementsAre;

// Points that are never collinear and never coincide: every segment has a length.
std::vector<glm::vec3> Zigzag(int count) {
  std::vector<glm::vec3> points;
  for (int i = 0; i < count; ++i) {
    const auto f = static_cast<float>(i);
    // The first points are (0, 0, 0), (1, 1, 0.5), (2, 0, 2) and (3, 1, 4.5). The growing z makes
    // the distances unequal, so a sample spaced by index would differ from one spaced by length.
    points.emplace_back(f, static_cast<float>(i % 2), 0.5f * f * f);
  }
  return points;
}

// Takes a path from the shared pool and builds its segments at once, so the result can be sampled
// straight away. Callers drop the path without pushing it back.
std::shared_ptr<CustomPath> MakePath(const std::vector<glm::vec3>& points, PathwayType type) {
  auto path = ObjPool::Instance().pop<CustomPath>();
  path->InitByPoints(points, type, CustomPath::kDefaultSegment);
  return path;
}

// Compares each component within an absolute 1e-5, so a failure names the axis. A NaN fails too,
// since it is within no distance of a number.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

class CustomPathTest : public ::testing::Test {
 protected:
  testing::LogCapture capture;
};

TEST_F(CustomPathTest, SegmentCountForEveryTypeAndPointCount) {
  struct Case {
    PathwayType type;
    int counts[8];  // segments for 0 to 7 points
  };
  // For the line and Bezier types, two or more points give (points - 1) / step segments, rounded
  // up: five points on a cubic Bezier give 4 / 3, so 2. A spline of n points, three or more, has n
  // + 2 with its mirrored ends and one segment for each run of four, so n - 1. A single point
  // still gives one segment.
  const Case cases[] = {
      {PathwayType::Liner, {0, 1, 1, 2, 3, 4, 5, 6}},
      // The last segment of an odd-stepped Bezier reads the last point again.
      {PathwayType::Bezier, {0, 1, 1, 1, 2, 2, 3, 3}},
      {PathwayType::CubicBezier, {0, 1, 1, 1, 1, 2, 2, 2}},
      // Two points are too few for a spline; three and more get mirrored end points.
      {PathwayType::CRSpline, {0, 1, 0, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    for (int points = 0; points <= 7; ++points) {
      SCOPED_TRACE(ToString(c.type) + " with " + std::to_string(points) + " points");
      const auto path = MakePath(Zigzag(points), c.type);
      EXPECT_EQ(path->mSegmentList().size(), static_cast<std::size_t>(c.counts[points]));
      // The two mirrored end points are stored in the calculated list together with the given
      // points, and only for a spline of at least three points.
      const std::size_t extra = c.type == PathwayType::CRSpline && points >= 3 ? 2 : 0;
      EXPECT_EQ(path->mCaculatePathPointList().size(), static_cast<std::size_t>(points) + extra);
    }
  }
  // Building logs no error even for zero points or a two-point spline. Having no points is
  // reported when the path is sampled.
  EXPECT_TRUE(capture.errors().empty());
}

TEST_F(CustomPathTest, SegmentsShareTheLengthOutByStraightDistances) {
  const std::vector<glm::vec3> points{{0, 0, 0}, {1, 0, 0}, {1, 3, 0}, {1, 3, 4}};
  const auto path = MakePath(points, PathwayType::Bezier);
  // Each entry is the distance to the next point. The last point has none and holds 0, which keeps
  // the list as long as the point list.
  EXPECT_THAT(path->mPointDistanceList(), ElementsAre(1.0f, 3.0f, 4.0f, 0.0f));
  EXPECT_FLOAT_EQ(path->PathTotalLength(), 8.0f);
  const auto& segments = path->mSegmentList();
  ASSERT_EQ(segments.size(), 2u);
  // The second segment starts at point 2 and reads 2, 3, 3.
  EXPECT_EQ(segments[0]->StartPointIndex, 0);
  EXPECT_EQ(segments[1]->StartPointIndex, 2);
  EXPECT_EQ(segments[1]->PointNum(), 3);
  // The first segment spans points 0 to 2, so 1 + 3 = 4 of the total 8 and path ratios 0 to 0.5.
  // The second has 4 for the step from point 2 to 3; reading point 3 twice adds nothing.
  EXPECT_FLOAT_EQ(segments[0]->Length, 4.0f);
  EXPECT_FLOAT_EQ(segments[1]->Length, 4.0f);
  EXPECT_FLOAT_EQ(segments[0]->FirstPointPathRatio, 0.0f);
  EXPECT_FLOAT_EQ(segments[0]->LastPointPathRatio, 0.5f);
  EXPECT_FLOAT_EQ(segments[1]->LastPointPathRatio, 1.0f);
  ExpectNear(path->GetPointAt(1.0f), points[3]);
}

TEST_F(CustomPathTest, SplineEndsAreMirroredThroughTheFirstAndLastPoints) {
  const auto path = MakePath({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}}, PathwayType::CRSpline);
  // An end is mirrored as twice the end point minus its neighbour: 2 * (0, 0, 0) - (1, 2, 0) =
  // (-1, -2, 0) at the front and 2 * (3, 2, 1) - (1, 2, 0) = (5, 2, 2) at the back.
  EXPECT_THAT(path->mCaculatePathPointList(),
              ElementsAre(glm::vec3(-1, -2, 0), glm::vec3(0, 0, 0), glm::vec3(1, 2, 0), glm::vec3(3, 2, 1),
                          glm::vec3(5, 2, 2)));
}

TEST_F(CustomPathTest, SampledPoints) {
  const glm::vec3 p0{0, 0, 0};
  const glm::vec3 p1{1, 2, 0};
  const glm::vec3 p2{4, 0, 0};
  struct Case {
    const char* what;
    PathwayType type;
    std::vector<glm::vec3> points;
    float r;
    glm::vec3 expected;
  };
  // In the second case the lengths are 1 and 3, so the last segment covers ratios 0.25 to 1. At
  // 0.5 its own parameter is (0.5 - 0.25) / 0.75 = 1/3, giving x = 1 + 3 / 3 = 2. The ratio that
  // is not a number needs its own rule, because both comparisons of a plain clamp are false for
  // NaN and would let it through.
  const Case cases[] = {
      {"the midpoint of a line", PathwayType::Liner, {{0, 0, 0}, {2, 4, 6}}, 0.5f, {1, 2, 3}},
      {"a ratio of the straight lengths", PathwayType::Liner, {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}}, 0.5f, {2, 0, 0}},
      {"quadratic Bezier at one half", PathwayType::Bezier, {p0, p1, p2}, 0.5f, 0.25f * p0 + 0.5f * p1 + 0.25f * p2},
      {"r below 0 is clamped", PathwayType::Liner, {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}}, -3.0f, {0, 0, 0}},
      {"r above 1 is clamped", PathwayType::Liner, {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}}, 7.0f, {4, 0, 0}},
      {"r that is not a number counts as 0", PathwayType::Bezier, {p0, p1, p2}, std::nanf(""), p0},
      {"a line ends on its last point", PathwayType::Liner, Zigzag(5), 1.0f, Zigzag(5).back()},
      {"a Bezier ends on its last point", PathwayType::Bezier, Zigzag(4), 1.0f, Zigzag(4).back()},
      {"a cubic Bezier ends on its last point", PathwayType::CubicBezier, Zigzag(5), 1.0f, Zigzag(5).back()},
      {"a spline ends on its last point", PathwayType::CRSpline, Zigzag(4), 1.0f, Zigzag(4).back()},
      {"a spline starts on its first point", PathwayType::CRSpline, Zigzag(4), 0.0f, Zigzag(4).front()},
      {"one point is all there is", PathwayType::CubicBezier, {{3, 1, 2}}, 0.7f, {3, 1, 2}},
      {"a repeated last point is reached, not divided by", PathwayType::Liner, {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}},
       1.0f, {2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectNear(MakePath(c.points, c.type)->GetPointAt(c.r), c.expected);
  }
}

TEST_F(CustomPathTest, SplineAtZeroIsItsFirstPointExactly) {
  const std::vector<glm::vec3> points{{0.3f, -1.7f, 2.9f}, {1.1f, 0.4f, -0.6f}, {2.5f, 1.3f, 0.2f}};
  // Compared exactly although these coordinates are not exact in binary. At parameter 0 a spline
  // segment gives the second of its four points, here the first given one, so the mirrored point
  // must contribute nothing, not even rounding.
  EXPECT_EQ(MakePath(points, PathwayType::CRSpline)->GetPointAt(0.0f), points[0]);
}

// Paths that have points but nothing to sample give their first point, never NaN, and do not
// fill the log of a tween that samples them every frame.
TEST_F(CustomPathTest, PathsWithNothingToSampleGiveTheirFirstPoint) {
  struct Case {
    const char* what;
    PathwayType type;
    std::vector<glm::vec3> points;
    std::size_t warnings;
  };
  const glm::vec3 p{1, 2, 3};
  // Coinciding points make the total length 0, where dividing by it would give NaN. The two-point
  // spline does have a length but no segments, and is the one case expected to log.
  const Case cases[] = {
      {"coinciding points on a line", PathwayType::Liner, {p, p, p}, 0},
      {"coinciding points on a Bezier", PathwayType::Bezier, {p, p, p, p}, 0},
      {"coinciding points on a cubic Bezier", PathwayType::CubicBezier, {p, p, p, p, p}, 0},
      {"coinciding points on a spline", PathwayType::CRSpline, {p, p, p}, 0},
      {"a spline of two points", PathwayType::CRSpline, {p, {4, 5, 6}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before the path is made, so the count covers building as well as sampling.
    capture.clear();
    const auto path = MakePath(c.points, c.type);
    // Five samples, with 0.5 asked for twice and other ratios between, must add no further
    // messages.
    for (const float r : {0.0f, 0.25f, 0.5f, 1.0f, 0.5f}) EXPECT_EQ(path->GetPointAt(r), p);
    EXPECT_EQ(capture.texts().size(), c.warnings);
    // Rebuilding the path may warn again, once.
    path->UpdatePathDatas();
    EXPECT_EQ(path->GetPointAt(0.5f), p);
    // The capture was not cleared after the first count, so the spline's one message from before
    // the rebuild and one from after it add up to 2. Cases that log nothing stay at 0.
    EXPECT_EQ(capture.texts().size(), 2 * c.warnings);
  }
  const auto coinciding = MakePath({p, p, p}, PathwayType::Liner);
  for (const auto& segment : coinciding->mSegmentList()) {
    // With no length to share out, both ratios stay at exactly 0 instead of becoming NaN.
    EXPECT_EQ(segment->FirstPointPathRatio, 0.0f);
    EXPECT_EQ(segment->LastPointPathRatio, 0.0f);
  }
}

TEST_F(CustomPathTest, EmptyPathsAndUnknownTypesLogAndGiveZero) {
  EXPECT_EQ(MakePath({}, PathwayType::Bezier)->GetPointAt(0.5f), glm::vec3(0.0f));
  EXPECT_TRUE(capture.contains("没有有效路点数据，获取不到路线指定比例位置！"));

  // Drops the message of the empty path, since the check below matches the whole list of errors.
  capture.clear();
  // Has three valid points, so the unsupported type alone explains the missing segments and the
  // zero result.
  const auto unknown = MakePath(Zigzag(3), static_cast<PathwayType>(9));
  EXPECT_TRUE(unknown->mSegmentList().empty());
  EXPECT_EQ(unknown->GetPointAt(0.5f), glm::vec3(0.0f));
  // Exactly three errors, in this order: the lookup of the segment step, the lookup of the points
  // per segment, and the sampling itself.
  EXPECT_THAT(capture.errors(), ElementsAre(::testing::HasSubstr("不支持的路线类型:9，获取路线分段步长失败！"),
                                            ::testing::HasSubstr("不支持的路线类型:9，获取路线分段顶点数量失败"),
                                            ::testing::HasSubstr("不支持的路线类型:9，获取指定比例路点位置失败！")));
}

TEST_F(CustomPathTest, PointDistanceOutsideTheListLogsTheValidRange) {
  const auto path = MakePath({{0, 0, 0}, {0, 3, 4}, {0, 3, 5}}, PathwayType::Liner);
  // The first two points differ by (0, 3, 4), so the distance is 5. Index 2 is the last point, and
  // its 0 is a valid answer.
  EXPECT_FLOAT_EQ(path->GetPointDistanceByIndex(0), 5.0f);
  EXPECT_FLOAT_EQ(path->GetPointDistanceByIndex(2), 0.0f);
  for (const int index : {-1, 3}) {
    // An index outside the list also returns 0, so only the log tells it apart from the last
    // point.
    EXPECT_EQ(path->GetPointDistanceByIndex(index), 0.0f);
    EXPECT_TRUE(capture.contains("获取顶点索引:" + std::to_string(index) +
                                 "到下一个顶点的距离范围不在有效索引范围内:0-2,获取指定索引顶点到下一个顶点距离失败！"));
  }
}

TEST_F(CustomPathTest, PathGivenBackAndTakenAgainIsClean) {
  auto& pool = ObjPool::Instance();
  // The pool is shared by the whole process. Emptying both kinds first makes the idle counts below
  // exact, whatever earlier tests left there.
  pool.clear<CustomPath>();
  pool.clear<CustomSegment>();
  auto path = pool.pop<CustomPath>();
  // The type and segment number differ from the defaults checked after reuse, so a value that was
  // not reset would show. Six spline points make five segments.
  path->InitByPoints(Zigzag(6), PathwayType::CRSpline, 4);
  const std::size_t segments = path->mSegmentList().size();
  // Kept to recognise the object later, because the move into the pool empties the shared pointer.
  CustomPath* const used = path.get();
  pool.push(std::move(path));
  // Giving back the path also gives back its segments; they do not stay with the idle path.
  EXPECT_EQ(pool.idleCount<CustomSegment>(), segments);

  const auto again = pool.pop<CustomPath>();
  EXPECT_EQ(again.get(), used);
  EXPECT_TRUE(again->mPointList().empty());
  EXPECT_TRUE(again->mCaculatePathPointList().empty());
  EXPECT_TRUE(again->mPointDistanceList().empty());
  EXPECT_TRUE(again->mSegmentList().empty());
  EXPECT_EQ(again->pathwayType(), PathwayType::Liner);
  EXPECT_EQ(again->Segment(), 15);
  EXPECT_EQ(again->PathTotalLength(), 0.0f);

  // Rebuilding reuses the idle segments, which come back clean too.
  again->InitByPoints(Zigzag(2), PathwayType::Liner, 15);
  // A line of two points needs one segment, which comes from the pool: of five idle ones, four are
  // left.
  EXPECT_EQ(pool.idleCount<CustomSegment>(), segments - 1);
  const auto segment = pool.pop<CustomSegment>();
  // The idle segments last served a spline, with start indexes and lengths of their own. These
  // checks expect the defaults of a line segment, including its two points.
  EXPECT_EQ(segment->StartPointIndex, 0);
  EXPECT_EQ(segment->Length, 0.0f);
  EXPECT_EQ(segment->FirstPointPathRatio, 0.0f);
  EXPECT_EQ(segment->LastPointPathRatio, 0.0f);
  EXPECT_EQ(segment->pathwayType(), PathwayType::Liner);
  EXPECT_EQ(segment->PointNum(), 2);
}

TEST_F(CustomPathTest, CurveFormulasClampTheirParameter) {
  const glm::vec3 a{1, 0, 0};
  const glm::vec3 b{0, 2, 0};
  const glm::vec3 c{0, 0, 3};
  const glm::vec3 d{4, 4, 4};
  struct Case {
    const char* what;
    // One signature for all curves, so they fit in one table; a formula that needs fewer points
    // ignores the rest. The lambdas capture nothing and therefore convert to this plain function
    // pointer.
    glm::vec3 (*at)(float t, const glm::vec3&, const glm::vec3&, const glm::vec3&, const glm::vec3&);
    glm::vec3 start;
    glm::vec3 end;
  };
  const Case cases[] = {
      {"line", [](float t, auto& p0, auto& p1, auto&, auto&) { return BezierUtilities::CalculateLinerPoint(p0, p1, t); },
       a, b},
      {"Bezier",
       [](float t, auto& p0, auto& p1, auto& p2, auto&) { return BezierUtilities::CalculateBezierPoint(p0, p1, p2, t); },
       a, c},
      {"cubic Bezier",
       [](float t, auto& p0, auto& p1, auto& p2, auto& p3) {
         return BezierUtilities::CalculateCubicBezierPoint(p0, p1, p2, p3, t);
       },
       a, d},
      {"spline, between its middle points",
       [](float t, auto& p0, auto& p1, auto& p2, auto& p3) {
         return BezierUtilities::CalculateCRSplinePoint(p0, p1, p2, p3, t);
       },
       b, c},
      {"Bezier holder", [](float t, auto& p0, auto& p1, auto& p2, auto& p3) { return Bezier(p0, p1, p2, p3).GetPointAtTime(t); },
       a, d},
  };
  // Parameters below 0 must give the start and those above 1 the end. For the spline these are b
  // and c, since its outer points only shape the curve; the Bezier holder runs from a to d.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ExpectNear(k.at(-2.0f, a, b, c, d), k.start);
    ExpectNear(k.at(0.0f, a, b, c, d), k.start);
    ExpectNear(k.at(1.0f, a, b, c, d), k.end);
    ExpectNear(k.at(5.0f, a, b, c, d), k.end);
  }
  // The spline's middle: (-p0 + 9 p1 + 9 p2 - p3) / 16.
  ExpectNear(BezierUtilities::CalculateCRSplinePoint(a, b, c, d, 0.5f), (-a + 9.0f * b + 9.0f * c - d) / 16.0f);
}

TEST_F(CustomPathTest, UtilityTablesAndMaps) {
  struct Case {
    PathwayType type;
    int step;
    int points;
  };
  // For the first three types the step is one less than the points, so neighbouring segments share
  // an end point. A spline reads four points but advances by one, so its segments overlap by
  // three.
  const Case cases[] = {
      {PathwayType::Liner, 1, 2},
      {PathwayType::Bezier, 2, 3},
      {PathwayType::CubicBezier, 3, 4},
      {PathwayType::CRSpline, 1, 4},
      {static_cast<PathwayType>(0), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.type));
    EXPECT_EQ(CustomPathUtilities::GetSegmentStepNumByType(c.type), c.step);
    EXPECT_EQ(CustomPathUtilities::GetSegmentPointNumByType(c.type), c.points);
  }
  // One error from each of the two lookups for the unknown type 0; the four known types log none.
  EXPECT_EQ(capture.errors().size(), 2u);
  EXPECT_EQ(CustomPathUtilities::mPathTypeDrawIconMap().at(CustomPathPointType::CarRacingNormal), "PathPoint/Car.png");
  EXPECT_EQ(CustomPathUtilities::mPathTypeDrawIconMap().at(CustomPathPointType::CarRacingAuto), "PathPoint/CarAuto.png");
  EXPECT_EQ(CustomPathUtilities::GetDefaultPathPointTypeByPathType(CustomPathType::Normal), CustomPathPointType::Normal);
  EXPECT_EQ(CustomPathUtilities::GetDefaultPathPointTypeByPathType(CustomPathType::CarRacing),
            CustomPathPointType::CarRacingNormal);
  // An unknown path type falls back to the normal point type.
  EXPECT_EQ(CustomPathUtilities::GetDefaultPathPointTypeByPathType(static_cast<CustomPathType>(5)),
            CustomPathPointType::Normal);
}

TEST_F(CustomPathTest, UidsAreNeverZeroAndWrapPastTheLargest) {
  // The counter is static and shared with other tests, so it is put back at the end. The checks in
  // between do not stop the test on failure, so the restore is still reached.
  const std::int32_t saved = CustomPathUtilities::NextTweenerUID;
  // One below the largest 32-bit value. The first call returns 2147483647, and the next wraps to
  // 1, passing over 0 and the negative numbers.
  CustomPathUtilities::NextTweenerUID = 2147483646;
  EXPECT_EQ(CustomPathUtilities::TakeTweenerUID(), 2147483647);
  EXPECT_EQ(CustomPathUtilities::TakeTweenerUID(), 1);
  CustomPathUtilities::NextTweenerUID = saved;
}

TEST_F(CustomPathTest, AuthoredRecordDefaults) {
  const CustomPathData data;
  // These values matter beyond a new record: a field left out of a stored asset keeps what the
  // record held, which for a new record is its default.
  EXPECT_TRUE(data.DrawSwitch);
  EXPECT_EQ(data.PathType, CustomPathType::CarRacing);
  EXPECT_EQ(data.WayType, PathwayType::Bezier);
  EXPECT_FALSE(data.IsLoop);
  EXPECT_FALSE(data.UpdateForward);
  EXPECT_EQ(data.Duration, 5.0f);
  EXPECT_EQ(data.PathPointStartPos, glm::vec3(0.0f));
  EXPECT_EQ(data.MoveGap, 0.0f);
  EXPECT_EQ(data.SegmentNum, 15);
  EXPECT_EQ(data.DrawSphereSize, 0.25f);
  EXPECT_EQ(data.SphereColor, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(data.PathLineColor, glm::vec4(1, 1, 0, 1));
  EXPECT_EQ(data.PathPointSphereColor, glm::vec4(0, 0, 1, 1));
  EXPECT_TRUE(data.PathPointDataList.empty());
  EXPECT_TRUE(data.PathPointParentNode.expired());
  EXPECT_EQ(CustomPathData::PathPointParentNodeName, "PathParent");
  EXPECT_EQ(CustomPathPointData().PathPointType, CustomPathPointType::CarRacingNormal);
}

TEST_F(CustomPathTest, AuthoredPointsAreAddedAndRemovedByIndex) {
  CustomPathData data;
  // Set before points are added, because a new point takes its type from the path's type. The
  // default, CarRacing, would give CarRacingNormal.
  data.PathType = CustomPathType::Normal;
  data.PathPointStartPos = {7, 0, 0};
  ASSERT_TRUE(data.AddPathPointByIndex(0));  // none yet: at the start position
  data.PathPointDataList[0].Position = {0, 0, 0};
  ASSERT_TRUE(data.AddPathPointByIndex(1));  // at the nearest existing point
  data.PathPointDataList[1].Position = {3, 4, 0};
  // Inserts before the existing point 1 and copies its position, so (3, 4, 0) appears twice. The
  // repeated point adds no distance, and the total stays at 5.
  ASSERT_TRUE(data.AddPathPointByIndex(1));
  EXPECT_THAT(data.GetPathPointPosList(), ElementsAre(glm::vec3(0, 0, 0), glm::vec3(3, 4, 0), glm::vec3(3, 4, 0)));
  EXPECT_EQ(data.PathPointDataList[1].PathPointType, CustomPathPointType::Normal);
  EXPECT_FLOAT_EQ(data.GetTotalPathDistance(), 5.0f);
  EXPECT_EQ(CustomPathData::GetPathPointNameByIndex(3), "P(3)");

  // With three points, adding accepts 0 to 3, where 3 appends, while removing accepts 0 to 2. That
  // is why 3 is refused below but would be a valid place to add.
  EXPECT_FALSE(data.AddPathPointByIndex(4));
  EXPECT_FALSE(data.AddPathPointByIndex(-1));
  EXPECT_FALSE(data.RemovePathPointByIndex(3));
  EXPECT_THAT(capture.errors(), ElementsAre(::testing::HasSubstr("指定索引:4不是有效索引范围:0-3，添加路点失败！"),
                                            ::testing::HasSubstr("指定索引:-1不是有效索引范围:0-3，添加路点失败！"),
                                            ::testing::HasSubstr("指定索引:3不是有效索引范围:0-2，移除路点数据失败！")));
  EXPECT_TRUE(data.RemovePathPointByIndex(0));
  // Two left from three, so the refused calls above changed nothing.
  EXPECT_EQ(data.PathPointDataList.size(), 2u);
}

TEST(CustomPathDataAsset, AuthoredPathFromABundleAndBadOnesLeaveItAsItWas) {
  const auto packed = [](const std::string& kind, const nlohmann::json& fields) {
    // Encodes and decodes again, so the record is read from the stored form of an asset and not
    // straight from the JSON.
    return bundle::DataAssetCodec::Decode("Map/Path.asset", bundle::DataAssetCodec::Encode(kind, fields));
  };
  // The JSON library turns a braced list into an object when each element is a pair starting with
  // a string, and otherwise into an array; hence the extra braces around each point. Enums are
  // stored as numbers: WayType 4 is CRSpline and PathPointType 2 is CarRacingAuto.
  const nlohmann::json authored = {
      {"WayType", 4},
      {"IsLoop", true},
      {"Duration", 8.5},
      {"PathLineColor", {1, 0, 0, 1}},
      {"PathPointDataList", {{{"Position", {1, 2, 3}}, {"PathPointType", 2}}, {{"Position", {4, 5, 6}}}}}};
  CustomPathData data;
  ASSERT_TRUE(data.ReadAsset(*packed("CustomPathData", authored)));
  EXPECT_EQ(data.WayType, PathwayType::CRSpline);
  EXPECT_TRUE(data.IsLoop);
  EXPECT_FLOAT_EQ(data.Duration, 8.5f);
  EXPECT_EQ(data.PathLineColor, glm::vec4(1, 0, 0, 1));
  EXPECT_THAT(data.GetPathPointPosList(), ElementsAre(glm::vec3(1, 2, 3), glm::vec3(4, 5, 6)));
  EXPECT_EQ(data.PathPointDataList[0].PathPointType, CustomPathPointType::CarRacingAuto);
  // The second point leaves out its type and gets the default of a new point, not the type of the
  // point before it.
  EXPECT_EQ(data.PathPointDataList[1].PathPointType, CustomPathPointType::CarRacingNormal);
  EXPECT_EQ(data.SegmentNum, 15);  // left out: the default stays

  struct Case {
    const char* what;
    std::string kind;
    nlohmann::json fields;
  };
  // The wrong-shape cases also carry a valid Duration of 1. If fields were applied before the
  // whole asset had been checked, the 8.5 read earlier would be overwritten.
  const Case rejected[] = {
      {"another kind", "CameraSetting", {{"Duration", 1}}},
      {"a vector of two", "CustomPathData", {{"Duration", 1}, {"PathPointStartPos", {1, 2}}}},
      {"points not a list", "CustomPathData", {{"Duration", 1}, {"PathPointDataList", 3}}},
      {"a point of the wrong shape", "CustomPathData", {{"Duration", 1}, {"PathPointDataList", {{{"Position", "x"}}}}}},
  };
  testing::LogCapture capture;
  for (const Case& c : rejected) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(data.ReadAsset(*packed(c.kind, c.fields)));
    EXPECT_FLOAT_EQ(data.Duration, 8.5f);
    EXPECT_EQ(data.PathPointDataList.size(), 2u);
  }
}

}  // namespace
}  // namespace ashen

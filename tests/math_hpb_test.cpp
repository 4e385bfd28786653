// math_hpb_test.cpp - the SDK's rotation conversions in order HPB: matrix to
// angles and back hold to a round trip, away from the poles and at them; the
// rotation is Ry(H) * Rx(P) * Rz(B) on column vectors; axis lengths do not
// count, a zero axis stays harmless, and a skewed matrix comes back as a pure
// rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "sdk/types.h"

namespace {

using sdk::Float;
using sdk::HPBToMatrix;
using sdk::Matrix;
using sdk::MatrixToHPB;
using sdk::ROTATIONORDER;
using sdk::Vector;

constexpr Float kPi = std::numbers::pi;
constexpr ROTATIONORDER kHPB = ROTATIONORDER::HPB;

void ExpectNear(const Vector& actual, const Vector& expected, Float tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

void ExpectNear(const Matrix& actual, const Matrix& expected, Float tolerance) {
  ExpectNear(actual.off, expected.off, tolerance, "off");
  ExpectNear(actual.v1, expected.v1, tolerance, "v1");
  ExpectNear(actual.v2, expected.v2, tolerance, "v2");
  ExpectNear(actual.v3, expected.v3, tolerance, "v3");
}

// Three unit axes at right angles, right-handed, and no offset.
void ExpectPureRotation(const Matrix& m) {
  constexpr Float kTolerance = 1e-12;
  EXPECT_NEAR(m.v1.GetLength(), 1.0, kTolerance);
  EXPECT_NEAR(m.v2.GetLength(), 1.0, kTolerance);
  EXPECT_NEAR(m.v3.GetLength(), 1.0, kTolerance);
  EXPECT_NEAR(sdk::Dot(m.v1, m.v2), 0.0, kTolerance);
  EXPECT_NEAR(sdk::Dot(m.v2, m.v3), 0.0, kTolerance);
  EXPECT_NEAR(sdk::Dot(m.v3, m.v1), 0.0, kTolerance);
  ExpectNear(sdk::Cross(m.v1, m.v2), m.v3, kTolerance, "v1 x v2 = v3");
  EXPECT_EQ(m.off, Vector());
}

Matrix Axes(const Vector& v1, const Vector& v2, const Vector& v3) {
  Matrix m;
  m.v1 = v1;
  m.v2 = v2;
  m.v3 = v3;
  return m;
}

// The elementary right-handed rotations, as column axes.
Matrix RotationY(Float a) {
  return Axes({std::cos(a), 0, -std::sin(a)}, {0, 1, 0}, {std::sin(a), 0, std::cos(a)});
}
Matrix RotationX(Float a) {
  return Axes({1, 0, 0}, {0, std::cos(a), std::sin(a)}, {0, -std::sin(a), std::cos(a)});
}
Matrix RotationZ(Float a) {
  return Axes({std::cos(a), std::sin(a), 0}, {-std::sin(a), std::cos(a), 0}, {0, 0, 1});
}

class RandomAngles {
 public:
  Float heading() { return std::uniform_real_distribution<Float>(-kPi, kPi)(engine_); }
  Float bank() { return heading(); }
  // Pitch strictly inside (-pi/2, pi/2), away from the poles.
  Float pitch() { return std::uniform_real_distribution<Float>(-1.55, 1.55)(engine_); }
  Float scale() { return std::uniform_real_distribution<Float>(0.01, 100.0)(engine_); }

 private:
  std::mt19937_64 engine_{20230};
};

TEST(HpbConversion, ColumnsAreHeadingAfterPitchAfterBank) {
  RandomAngles random;
  for (int i = 0; i < 200; ++i) {
    const Vector hpb(random.heading(), random.pitch(), random.bank());
    const Matrix composed = RotationY(hpb.x) * RotationX(hpb.y) * RotationZ(hpb.z);
    const Matrix m = HPBToMatrix(hpb, kHPB);
    ExpectNear(m, composed, 1e-14);
    ExpectPureRotation(m);
  }
}

TEST(HpbConversion, EachAngleTurnsAboutItsOwnAxis) {
  const Float quarter = kPi / 2;
  // heading about Y: Z turns to +X
  ExpectNear(HPBToMatrix({quarter, 0, 0}, kHPB).v3, {1, 0, 0}, 1e-15, "heading");
  // pitch about X: Z turns to -Y
  ExpectNear(HPBToMatrix({0, quarter, 0}, kHPB).v3, {0, -1, 0}, 1e-15, "pitch");
  // bank about Z: X turns to +Y
  ExpectNear(HPBToMatrix({0, 0, quarter}, kHPB).v1, {0, 1, 0}, 1e-15, "bank");
}

TEST(HpbConversion, AnglesRoundTripAwayFromThePoles) {
  RandomAngles random;
  for (int i = 0; i < 2000; ++i) {
    const Vector hpb(random.heading(), random.pitch(), random.bank());
    const Matrix m = HPBToMatrix(hpb, kHPB);
    const Vector back = MatrixToHPB(m, kHPB);
    ExpectNear(back, hpb, 1e-9, "angles");
    ExpectNear(HPBToMatrix(back, kHPB), m, 1e-12);
  }
}

// At P = +-pi/2 heading and bank turn about the same axis: the angles come
// back with B = 0 and the heading that gives the same rotation.
TEST(HpbConversion, MatrixRoundTripsAtAndNearThePoles) {
  RandomAngles random;
  const Float offsets[] = {0.0, 1e-15, 1e-12, 1e-10, 1e-8, 1e-6};
  for (const Float pole : {kPi / 2, -kPi / 2}) {
    for (const Float offset : offsets) {
      for (int i = 0; i < 100; ++i) {
        const Float pitch = pole > 0 ? pole - offset : pole + offset;
        const Vector hpb(random.heading(), pitch, random.bank());
        const Matrix m = HPBToMatrix(hpb, kHPB);
        const Vector back = MatrixToHPB(m, kHPB);
        ASSERT_TRUE(std::isfinite(back.x) && std::isfinite(back.y) && std::isfinite(back.z));
        EXPECT_NEAR(back.y, pitch, 1e-7);
        ExpectNear(HPBToMatrix(back, kHPB), m, 1e-7);
      }
    }
  }
}

TEST(HpbConversion, ExactPoleGivesZeroBankAndTheCombinedHeading) {
  // P = pi/2 turns Z onto -Y; X and Y then lie in the XZ plane.
  const Float angle = 0.7;
  const Matrix m = Axes({std::cos(angle), 0, -std::sin(angle)}, {std::sin(angle), 0, std::cos(angle)},
                        {0, -1, 0});
  const Vector back = MatrixToHPB(m, kHPB);
  EXPECT_NEAR(back.x, angle, 1e-15);
  EXPECT_DOUBLE_EQ(back.y, kPi / 2);
  EXPECT_EQ(back.z, 0.0);
  ExpectNear(HPBToMatrix(back, kHPB), m, 1e-15);
}

TEST(HpbConversion, AxisLengthsDoNotCount) {
  RandomAngles random;
  for (int i = 0; i < 200; ++i) {
    const Vector hpb(random.heading(), random.pitch(), random.bank());
    Matrix m = HPBToMatrix(hpb, kHPB);
    m.v1 = m.v1 * random.scale();
    m.v2 = m.v2 * random.scale();
    m.v3 = m.v3 * random.scale();
    m.off = Vector(random.scale(), -random.scale(), random.scale());
    ExpectNear(MatrixToHPB(m, kHPB), hpb, 1e-9, "scaled axes");
  }
}

TEST(HpbConversion, ZeroAxesGiveFiniteAnglesFromTheOtherAxes) {
  const Vector hpb(0.4, -0.3, 0.2);
  const Matrix rotation = HPBToMatrix(hpb, kHPB);

  Matrix no_y = rotation;
  no_y.v2 = Vector();
  const Vector from_no_y = MatrixToHPB(no_y, kHPB);
  EXPECT_NEAR(from_no_y.x, hpb.x, 1e-12);  // heading and pitch come from Z alone
  EXPECT_NEAR(from_no_y.y, hpb.y, 1e-12);
  EXPECT_TRUE(std::isfinite(from_no_y.z));

  const Matrix flat = HPBToMatrix({0, 0, 0.9}, kHPB);
  Matrix no_z = flat;
  no_z.v3 = Vector();
  ExpectNear(MatrixToHPB(no_z, kHPB), {0, 0, 0.9}, 1e-12, "bank from X and Y");

  const Matrix zero = Axes({}, {}, {});
  ExpectNear(MatrixToHPB(zero, kHPB), {0, 0, 0}, 0.0, "all axes zero");
}

// A skewed matrix comes back as a pure rotation whose Z axis keeps the old
// direction, since heading and pitch follow the Z axis alone.
TEST(HpbConversion, SkewedAxesComeBackAsAPureRotation) {
  RandomAngles random;
  for (int i = 0; i < 200; ++i) {
    Matrix m = HPBToMatrix({random.heading(), random.pitch(), random.bank()}, kHPB);
    m.v1 = m.v1 + m.v2 * 0.3;
    m.v2 = m.v2 * 2.0 - m.v3 * 0.1;
    const Matrix rebuilt = HPBToMatrix(MatrixToHPB(m, kHPB), kHPB);
    ExpectPureRotation(rebuilt);
    ExpectNear(rebuilt.v3, m.v3.GetNormalized(), 1e-9, "Z direction");
  }
}

TEST(VectorAndMatrix, NormalisingKeepsZeroAndProductsCompose) {
  EXPECT_EQ(Vector().GetNormalized(), Vector());
  ExpectNear(Vector(3, 0, 4).GetNormalized(), {0.6, 0, 0.8}, 1e-15, "normalised");
  EXPECT_DOUBLE_EQ(Vector(2, 3, 6).GetLength(), 7.0);

  RandomAngles random;
  Matrix a = HPBToMatrix({random.heading(), random.pitch(), random.bank()}, kHPB);
  a.off = Vector(1, -2, 3);
  a.v1 = a.v1 * 2.0;
  Matrix b = HPBToMatrix({random.heading(), random.pitch(), random.bank()}, kHPB);
  b.off = Vector(-4, 5, 0.5);
  const Vector p(0.3, -7, 2);
  ExpectNear((a * b) * p, a * (b * p), 1e-12, "(a*b)*p = a*(b*p)");
}

// Lengths whose squares overflow or underflow a double, though the length
// itself is a finite number: they come out as the root of the sum of the
// squares would give them in exact arithmetic, within rounding, and
// normalising gives a unit vector in the same direction.
TEST(VectorAndMatrix, LengthsBeyondTheRangeOfTheirSquaresStayFinite) {
  constexpr Float kMax = std::numeric_limits<Float>::max();
  constexpr Float kDenormal = std::numeric_limits<Float>::denorm_min();
  struct Case {
    const char* what;
    Vector v;
    Float length;
    Vector unit;
  };
  const Case cases[] = {
      {"one huge axis", {2e154, 0, 0}, 2e154, {1, 0, 0}},
      {"huge 3-4-5", {3e300, -4e300, 0}, 5e300, {0.6, -0.8, 0}},
      {"three huge equal", {1e308, 1e308, 1e308}, 1e308 * std::sqrt(3.0),
       {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)}},
      {"largest double", {0, kMax, 0}, kMax, {0, 1, 0}},
      {"tiny 2-3-6", {2e-200, 3e-200, -6e-200}, 7e-200, {2.0 / 7, 3.0 / 7, -6.0 / 7}},
      {"smallest denormal", {0, 0, -kDenormal}, kDenormal, {0, 0, -1}},
      {"huge beside tiny", {1e-300, 0, 1e200}, 1e200, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Float length = c.v.GetLength();
    ASSERT_TRUE(std::isfinite(length)) << length;
    EXPECT_NEAR(length / c.length, 1.0, 1e-15);
    const Vector unit = c.v.GetNormalized();
    ExpectNear(unit, c.unit, 1e-15, "normalised");
    EXPECT_NEAR(unit.GetLength(), 1.0, 1e-15);
  }
  // Beyond the largest double the length is infinite, and NaN stays NaN.
  EXPECT_EQ(Vector(kMax, kMax, 0).GetLength(), std::numeric_limits<Float>::infinity());
  EXPECT_TRUE(std::isnan(Vector(std::nan(""), 1, 0).GetLength()));
}

// Where the squares neither overflow nor underflow the length is the plain
// root of the sum of the squares, bit for bit.
TEST(VectorAndMatrix, OrdinaryLengthsAreThePlainRootOfTheSquares) {
  std::mt19937_64 engine{7};
  std::uniform_real_distribution<Float> exponent(-140.0, 150.0), sign(-1.0, 1.0);
  for (int i = 0; i < 2000; ++i) {
    const Float scale = std::pow(10.0, exponent(engine));
    const Vector v(sign(engine) * scale, sign(engine) * scale, sign(engine) * scale);
    const Float plain = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    ASSERT_EQ(v.GetLength(), plain) << v.x << " " << v.y << " " << v.z;
    ASSERT_EQ(v.GetNormalized(), v * (1.0 / plain));
  }
}

}  // namespace

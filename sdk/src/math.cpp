// math.cpp - vector lengths, matrix products and the conversions between a
// rotation and its heading, pitch and bank angles (rotation order HPB: the
// rotation is Ry(H) * Rx(P) * Rz(B) acting on column vectors).  These are pure
// functions: nothing here reaches the host.
#include <algorithm>
#include <cmath>
#include <limits>

#include "sdk/types.h"

namespace sdk {
namespace {

// Below this horizontal extent of the Z axis the rotation is taken to be at a
// pole (|cos P| = 0), where heading and bank turn about the same axis and
// only their sum or difference is known.  It lies well above the rounding
// noise of a stored rotation, where atan2 of two noise values would give an
// arbitrary heading.
constexpr Float kPoleLimit = 1e-9;

// A sum of squares in this range was formed without overflow, and no square
// small enough to underflow could have changed it by as much as a rounding
// step; its root and the root's reciprocal are normal numbers too.  Outside
// it (components beyond about 1e154 or below about 1e-146) the squares are
// taken of the vector scaled by a power of two, which is exact.
constexpr Float kSafeSumLow = 0x1p-970;
constexpr Float kSafeSumHigh = std::numeric_limits<Float>::max();

bool SumIsSafe(Float sum) { return sum >= kSafeSumLow && sum <= kSafeSumHigh; }

// The vector divided by 2^exponent, where 2^exponent lies just above its
// largest component: that component comes out in [0.5, 1).  Only for a
// vector with a finite, non-zero largest component.
Vector ScaledDown(const Vector& v, int& exponent) {
  const Float largest = std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
  std::frexp(largest, &exponent);
  return {std::ldexp(v.x, -exponent), std::ldexp(v.y, -exponent), std::ldexp(v.z, -exponent)};
}

// Neither NaN nor infinite, and not the zero vector.
bool ScalesDown(const Vector& v) {
  const Float largest = std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && largest != 0.0;
}

}  // namespace

// The square root of the sum of the squares, computed directly where that is
// safe (and so exactly as before) and from the scaled vector where a square
// would overflow or underflow: a finite length always comes out finite.
Float Vector::GetLength() const {
  const Float sum = Dot(*this, *this);
  if (SumIsSafe(sum) || !ScalesDown(*this)) return std::sqrt(sum);
  int exponent = 0;
  const Vector scaled = ScaledDown(*this, exponent);
  return std::ldexp(std::sqrt(Dot(scaled, scaled)), exponent);
}

Vector Vector::GetNormalized() const {
  const Float sum = Dot(*this, *this);
  if (SumIsSafe(sum)) return *this * (1.0 / std::sqrt(sum));
  if (!ScalesDown(*this)) {
    // the zero vector stays zero; NaN and infinity pass on as they come
    const Float length = std::sqrt(sum);
    return length == 0.0 ? Vector() : *this * (1.0 / length);
  }
  int exponent = 0;
  const Vector scaled = ScaledDown(*this, exponent);
  return scaled * (1.0 / std::sqrt(Dot(scaled, scaled)));
}

Matrix Matrix::operator*(const Matrix& m) const {
  const auto turn = [this](const Vector& v) { return v1 * v.x + v2 * v.y + v3 * v.z; };
  Matrix product;
  product.off = *this * m.off;
  product.v1 = turn(m.v1);
  product.v2 = turn(m.v2);
  product.v3 = turn(m.v3);
  return product;
}

Vector MatrixToHPB(const Matrix& m, ROTATIONORDER order) {
  (void)order;  // HPB is the only order the SDK knows
  const Vector v1 = m.v1.GetNormalized();
  const Vector v2 = m.v2.GetNormalized();
  const Vector v3 = m.v3.GetNormalized();

  const Float sin_p = std::clamp(-v3.y, -1.0, 1.0);
  const Float pitch = std::asin(sin_p);
  const bool at_pole = v3 != Vector() && std::hypot(v3.x, v3.z) < kPoleLimit;
  if (!at_pole) return {std::atan2(v3.x, v3.z), pitch, std::atan2(v1.y, v2.y)};

  // With B = 0 at P = +-pi/2: v1 = (cH, 0, -sH) and v2 = (sH*sP, 0, cH*sP);
  // both axes give H, and taking both evens out a slightly skewed matrix.
  const Float s = sin_p >= 0.0 ? 1.0 : -1.0;
  const Float heading = std::atan2(-v1.z + s * v2.x, v1.x + s * v2.z);
  return {heading, pitch, 0.0};
}

Matrix HPBToMatrix(const Vector& hpb, ROTATIONORDER order) {
  (void)order;
  const Float ch = std::cos(hpb.x), sh = std::sin(hpb.x);
  const Float cp = std::cos(hpb.y), sp = std::sin(hpb.y);
  const Float cb = std::cos(hpb.z), sb = std::sin(hpb.z);
  Matrix m;
  m.off = Vector();
  m.v1 = Vector(ch * cb + sh * sp * sb, cp * sb, -sh * cb + ch * sp * sb);
  m.v2 = Vector(-ch * sb + sh * sp * cb, cp * cb, sh * sb + ch * sp * cb);
  m.v3 = Vector(sh * cp, -sp, ch * cp);
  return m;
}

}  // namespace sdk

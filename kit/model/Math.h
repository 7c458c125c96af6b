/*
 * Geometry arithmetic built in layers: dot and length serve the quaternion, a normalised
 * quaternion becomes a 3x3 rotation, and Mat4T::compose scales that rotation's columns and adds a
 * translation. Results come back as new values and nothing is shared between calls. The rotation
 * formulas take their quaternion as unit length without checking, so normalise first wherever
 * compose does not do it. Degenerate input falls back to the identity in axisAngle, normalized and
 * inverse, while inverted reports it as an absent value.
 */
#pragma once
// Small vectors, quaternions and matrices for models and their animation. Models keep single
// precision as read from their files; animation arithmetic runs in double precision, so every type
// comes in both. A quaternion is (x, y, z, w), vector part first. A 4x4 matrix is four columns, a
// point p is transformed as M·p and the translation lives in the fourth column.
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

namespace pelorix {

template <class T> struct Vec2T {
    T x{}, y{};
    // Comparison is exact, with no tolerance: 0 equals -0, and a vector holding a NaN is unequal
    // even to itself.
    friend bool operator==(const Vec2T&, const Vec2T&) = default;
};

template <class T> struct Vec3T {
    T x{}, y{}, z{};

    // The components are separate members, not an array, so the index is resolved by comparison.
    // Anything above 1 selects z without a range check; callers keep i within 0 to 2.
    T& operator[](std::size_t i) { return i == 0 ? x : i == 1 ? y : z; }
    const T& operator[](std::size_t i) const { return i == 0 ? x : i == 1 ? y : z; }
    friend bool operator==(const Vec3T&, const Vec3T&) = default;
    friend Vec3T operator+(Vec3T a, Vec3T b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3T operator-(Vec3T a, Vec3T b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3T operator-(Vec3T a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3T operator*(Vec3T a, T s) { return {a.x * s, a.y * s, a.z * s}; }
    // As a friend defined inside the class this is an ordinary function for each T, so the scalar
    // may convert: 2 * v compiles for a Vec3d.
    friend Vec3T operator*(T s, Vec3T a) { return a * s; }
    Vec3T& operator+=(Vec3T b) { return *this = *this + b; }
    Vec3T& operator-=(Vec3T b) { return *this = *this - b; }

    // Going from double to float rounds each component; going from float to double is exact.
    template <class U> Vec3T<U> as() const { return {U(x), U(y), U(z)}; }
};

template <class T> struct Vec4T {
    T x{}, y{}, z{}, w{};

    // Any index above 2 selects w, again without a range check.
    T& operator[](std::size_t i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    const T& operator[](std::size_t i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    Vec3T<T> xyz() const { return {x, y, z}; }
    friend bool operator==(const Vec4T&, const Vec4T&) = default;
    friend Vec4T operator+(Vec4T a, Vec4T b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    friend Vec4T operator-(Vec4T a, Vec4T b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    friend Vec4T operator*(Vec4T a, T s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
    friend Vec4T operator*(T s, Vec4T a) { return a * s; }

    template <class U> Vec4T<U> as() const { return {U(x), U(y), U(z), U(w)}; }
};

// T is deduced from both arguments, so mixing a float and a double vector does not compile;
// convert one with as<U>() first.
template <class T> T dot(Vec3T<T> a, Vec3T<T> b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
template <class T> T dot(Vec4T<T> a, Vec4T<T> b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
template <class T> T length(Vec3T<T> a) {
    return std::sqrt(dot(a, a));
}
template <class T> T length(Vec4T<T> a) {
    return std::sqrt(dot(a, a));
}
// Order matters: (1,0,0) with (0,1,0) gives (0,0,1), and swapping the two negates the result.
template <class T> Vec3T<T> cross(Vec3T<T> a, Vec3T<T> b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// w starts at 1 and the rest at 0, so a default-made quaternion is the identity. The early returns
// of {} below rely on this.
template <class T> struct QuatT {
    T x{}, y{}, z{}, w{1};

    static QuatT identity() { return {}; }
    // The angle is in radians and the axis may have any length, since s divides it out. Axis
    // (0,0,2) with angle π has len 2 and s = 1/2, giving z = 1 and w ≈ 0, a half turn about z.
    static QuatT axisAngle(Vec3T<T> axis, T angle) {
        const T len = length(axis);
        // Written as a negated test so that a NaN length, for which every comparison is false,
        // also ends here and not in the division.
        if (!(len > T(0))) return {};
        const T s = std::sin(angle / 2) / len;
        return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
    }

    Vec4T<T> vec() const { return {x, y, z, w}; }
    // Copies the components as they are; the result is a unit quaternion only if v had length 1.
    static QuatT of(Vec4T<T> v) { return {v.x, v.y, v.z, v.w}; }
    Vec3T<T> imag() const { return {x, y, z}; }

    // Unit length; a quaternion of zero length (or one that is not a number) becomes the identity.
    QuatT normalized() const {
        const T len = length(vec());
        // The finite test also catches overflow: a float component of 1e20 squares to 1e40, past
        // the float range, so the length is infinite and the identity is returned.
        if (!(len > T(0)) || !std::isfinite(len)) return {};
        return {x / len, y / len, z / len, w / len};
    }
    // This undoes the rotation only for a unit quaternion; otherwise the product with the original
    // is the squared length and not 1.
    QuatT conjugate() const { return {-x, -y, -z, w}; }

    friend bool operator==(const QuatT&, const QuatT&) = default;
    // The negated quaternion describes the same rotation, because the signs cancel in every
    // product of two components. Even so, operator== treats the two as different.
    friend QuatT operator-(QuatT q) { return {-q.x, -q.y, -q.z, -q.w}; }
    // Hamilton product: (a * b) applies b first, then a.
    friend QuatT operator*(QuatT a, QuatT b) {
        // Not commutative: (1,0,0,0) * (0,1,0,0) is (0,0,1,0), while the reverse order gives
        // (0,0,-1,0). Rounding lets the length drift over a long chain of products, so normalise
        // now and then.
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    // Rotates a vector by this (unit) quaternion.
    Vec3T<T> rotate(Vec3T<T> v) const {
        // The product q·v·conjugate(q), reduced to two cross products. For q = (0,0,1,0) and v =
        // (1,0,0), t is (0,2,0), w * t vanishes and cross(u, t) is (-2,0,0), so the result is
        // (-1,0,0).
        const Vec3T<T> u = imag();
        const Vec3T<T> t = T(2) * cross(u, v);
        return v + w * t + cross(u, t);
    }

    template <class U> QuatT<U> as() const { return {U(x), U(y), U(z), U(w)}; }
};

// For unit quaternions this is the cosine of half the angle between the two rotations; a negative
// value means that negating one brings them closer.
template <class T> T dot(QuatT<T> a, QuatT<T> b) {
    return dot(a.vec(), b.vec());
}

template <class T> struct Mat3T {
    std::array<Vec3T<T>, 3> columns{Vec3T<T>{1, 0, 0}, Vec3T<T>{0, 1, 0}, Vec3T<T>{0, 0, 1}};

    // The rotation matrix of a unit quaternion.
    static Mat3T rotation(QuatT<T> q) {
        // The columns are the images of the x, y and z axes. The shortened diagonal 1 - 2 * (...)
        // holds only when the squares of q sum to 1; any other length gives a matrix that is no
        // pure rotation.
        const T xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        const T xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        const T wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        Mat3T m;
        m.columns[0] = {1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)};
        m.columns[1] = {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)};
        m.columns[2] = {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)};
        return m;
    }

    // The unit quaternion of a rotation matrix (the columns are taken as orthonormal).
    QuatT<T> quaternion() const {
        // For a unit quaternion the trace equals 4w² - 1. Each branch below takes the root for one
        // component that is large enough to divide by, then gets the other three from sums or
        // differences of mirrored entries.
        const T m00 = columns[0].x, m11 = columns[1].y, m22 = columns[2].z;
        const T trace = m00 + m11 + m22;
        QuatT<T> q;
        if (trace > 0) {
            // Here |w| is above 1/2 and s is 4|w|. The identity has trace 3, so s = 4 and w = 1.
            const T s = std::sqrt(trace + 1) * 2;
            q = {(columns[1].z - columns[2].y) / s, (columns[2].x - columns[0].z) / s,
                 (columns[0].y - columns[1].x) / s, s / 4};
        } else if (m00 > m11 && m00 > m22) {
            // The root is of 4x², so s is 4|x|. A half turn about x has diagonal 1, -1, -1: the
            // trace is -1, s = 4 and x = 1, where dividing by w would have meant dividing by zero.
            const T s = std::sqrt(1 + m00 - m11 - m22) * 2;
            q = {s / 4, (columns[1].x + columns[0].y) / s, (columns[2].x + columns[0].z) / s,
                 (columns[1].z - columns[2].y) / s};
        } else if (m11 > m22) {
            const T s = std::sqrt(1 + m11 - m00 - m22) * 2;
            q = {(columns[1].x + columns[0].y) / s, s / 4, (columns[2].y + columns[1].z) / s,
                 (columns[2].x - columns[0].z) / s};
        } else {
            // Ties between m11 and m22 that pass the tests above also land here, where z is as
            // large as y and s stays well away from zero.
            const T s = std::sqrt(1 + m22 - m00 - m11) * 2;
            q = {(columns[2].x + columns[0].z) / s, (columns[2].y + columns[1].z) / s, s / 4,
                 (columns[0].y - columns[1].x) / s};
        }
        // Removes small rounding errors of the input. A NaN on the diagonal reaches every
        // component through s and comes out as the identity.
        return q.normalized();
    }

    friend bool operator==(const Mat3T&, const Mat3T&) = default;
};

template <class T> struct Mat4T {
    std::array<Vec4T<T>, 4> columns{Vec4T<T>{1, 0, 0, 0}, Vec4T<T>{0, 1, 0, 0}, Vec4T<T>{0, 0, 1, 0},
                                    Vec4T<T>{0, 0, 0, 1}};

    static Mat4T identity() { return {}; }
    // Columns from 16 numbers, column after column.
    static Mat4T fromColumnMajor(const T* v) {
        // v must point to 16 readable numbers; v[12] to v[14] are the translation.
        Mat4T m;
        for (std::size_t c = 0; c < 4; ++c)
            m.columns[c] = {v[4 * c], v[4 * c + 1], v[4 * c + 2], v[4 * c + 3]};
        return m;
    }
    static Mat4T translation(Vec3T<T> t) {
        Mat4T m;
        m.columns[3] = {t.x, t.y, t.z, 1};
        return m;
    }
    // translation · rotation · scale, with the rotation normalised first.
    static Mat4T compose(Vec3T<T> t, QuatT<T> q, Vec3T<T> s) {
        // Scaling each rotation column by one factor equals multiplying by the scale matrix on the
        // right, so a point is scaled first, then turned, then moved. With t = (5,0,0), no
        // rotation and s = (2,2,2), the point (1,0,0) goes to (7,0,0).
        const Mat3T<T> r = Mat3T<T>::rotation(q.normalized());
        Mat4T m;
        m.columns[0] = {r.columns[0].x * s.x, r.columns[0].y * s.x, r.columns[0].z * s.x, 0};
        m.columns[1] = {r.columns[1].x * s.y, r.columns[1].y * s.y, r.columns[1].z * s.y, 0};
        m.columns[2] = {r.columns[2].x * s.z, r.columns[2].y * s.z, r.columns[2].z * s.z, 0};
        m.columns[3] = {t.x, t.y, t.z, 1};
        return m;
    }

    // Arguments are row first although storage is column first: at(0, 3) is the x of the
    // translation.
    T& at(std::size_t row, std::size_t column) { return columns[column][row]; }
    const T& at(std::size_t row, std::size_t column) const { return columns[column][row]; }
    Vec3T<T> position() const { return columns[3].xyz(); }
    // Any scale stays in these columns, so divide it out before calling quaternion() on the
    // result.
    Mat3T<T> upper3() const {
        Mat3T<T> m;
        for (std::size_t c = 0; c < 3; ++c)
            m.columns[c] = columns[c].xyz();
        return m;
    }

    friend Vec4T<T> operator*(const Mat4T& m, Vec4T<T> v) {
        // A v.w of 1 applies the translation, and 0 leaves it out, as directions need.
        return m.columns[0] * v.x + m.columns[1] * v.y + m.columns[2] * v.z + m.columns[3] * v.w;
    }
    friend Mat4T operator*(const Mat4T& a, const Mat4T& b) {
        Mat4T r;
        // Each column of b is sent through a, so the product applies b first and a parent's matrix
        // belongs on the left.
        for (std::size_t c = 0; c < 4; ++c)
            r.columns[c] = a * b.columns[c];
        return r;
    }
    // The x, y, z of M·(p, 1).
    Vec3T<T> transformPoint(Vec3T<T> p) const {
        // The fourth row is not used and nothing is divided by w, so this fits matrices whose last
        // row is 0, 0, 0, 1.
        return {columns[0].x * p.x + columns[1].x * p.y + columns[2].x * p.z + columns[3].x,
                columns[0].y * p.x + columns[1].y * p.y + columns[2].y * p.z + columns[3].y,
                columns[0].z * p.x + columns[1].z * p.y + columns[2].z * p.z + columns[3].z};
    }

    // The inverse by cofactors; a singular matrix gives the identity.
    Mat4T inverse() const { return inverted().value_or(Mat4T{}); }

    // The inverse by cofactors; absent for a singular matrix (or one whose determinant is no number).
    std::optional<Mat4T> inverted() const {
        // Both arrays are flat and column after column, so m[4 * c + r] is row r of column c. The
        // cofactors are written straight to their transposed places, which is why no transposing
        // step follows.
        T m[16], inv[16];
        for (std::size_t c = 0; c < 4; ++c)
            for (std::size_t r = 0; r < 4; ++r)
                m[4 * c + r] = columns[c][r];
        // These four entries form row 0 of the inverse before division and use nothing from column
        // 0, m[0] to m[3]. The later groups of four do the same for rows 1, 2 and 3, each leaving
        // out the column of its own number; this helps in checking an index.
        inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
                 m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
        inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
                 m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
        inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
                 m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
        inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
                  m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
        inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
                 m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
        inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
                 m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
        inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
                 m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
        inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
                  m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
        inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
                 m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
        inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
                 m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
        inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
                  m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
        inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
                  m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
        inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
                 m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
        inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
                 m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
        inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
                  m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
        inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
                  m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
        // Expands along column 0, reusing the cofactors of row 0. For a diagonal of 2, 2, 2, 1,
        // inv[0] is 4 and det is 8, so the first entry ends as 4 / 8 = 0.5.
        const T det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
        // Only an exact zero counts as singular, as when compose gets a scale of 0 on one axis. A
        // nearly singular matrix passes and yields very large entries.
        if (det == T(0) || !std::isfinite(det)) return std::nullopt;
        for (T& v : inv)
            v /= det;
        return fromColumnMajor(inv);
    }

    friend bool operator==(const Mat4T&, const Mat4T&) = default;

    template <class U> Mat4T<U> as() const {
        Mat4T<U> m;
        // The word template is required because the column type depends on T; without it the <
        // would be read as less-than.
        for (std::size_t c = 0; c < 4; ++c)
            m.columns[c] = columns[c].template as<U>();
        return m;
    }
};

// A double rounded to single precision and widened back. GCC 12's straight-line vectoriser folds the
// narrowing and widening of two neighbouring values away at -O2 (leaving them unrounded), so the value
// passes through a volatile float, which no optimiser may see through.
inline double singleRounded(double x) {
    // The result is a double holding a float's value: 0.1 comes back as about 0.10000000149.
    volatile float narrowed = static_cast<float>(x);
    return narrowed;
}
// Each component goes through the scalar overload, so each gets its own volatile store.
inline Vec3T<double> singleRounded(Vec3T<double> v) {
    return {singleRounded(v.x), singleRounded(v.y), singleRounded(v.z)};
}
inline Vec4T<double> singleRounded(Vec4T<double> v) {
    return {singleRounded(v.x), singleRounded(v.y), singleRounded(v.z), singleRounded(v.w)};
}

using Vec2f = Vec2T<float>;
using Vec3f = Vec3T<float>;
using Vec4f = Vec4T<float>;
using Quatf = QuatT<float>;
using Mat3f = Mat3T<float>;
using Mat4f = Mat4T<float>;
using Vec2d = Vec2T<double>;
using Vec3d = Vec3T<double>;
using Vec4d = Vec4T<double>;
using Quatd = QuatT<double>;
using Mat3d = Mat3T<double>;
using Mat4d = Mat4T<double>;

} // namespace pelorix

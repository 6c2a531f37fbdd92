/*
 * Plain value types for vectors and colours, with arithmetic on vectors only. Operands are passed
 * by value and results are new values. Equality is exact per component, so results of rounded
 * arithmetic may compare unequal.
 */
#pragma once
// Three 32-bit floats: positions, scales and Euler angles in degrees.
#include <ostream>

struct Vector3 {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;

    static constexpr Vector3 Zero() { return {0.f, 0.f, 0.f}; }
    static constexpr Vector3 One() { return {1.f, 1.f, 1.f}; }

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    // The factor goes on the right only; there is no overload for a float on the left.
    friend constexpr Vector3 operator*(Vector3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
    // Component by component.
    friend constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    friend constexpr bool operator==(Vector3 a, Vector3 b) = default;
    friend std::ostream& operator<<(std::ostream& out, Vector3 v) {
        return out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    }
};

// Defaults to all ones, unlike Vector3's zeros. Components are stored and printed as given,
// without clamping.
struct Color {
    float r = 1.f;
    float g = 1.f;
    float b = 1.f;
    float a = 1.f;
    friend constexpr bool operator==(Color, Color) = default;
    friend std::ostream& operator<<(std::ostream& out, Color c) {
        return out << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
    }
};

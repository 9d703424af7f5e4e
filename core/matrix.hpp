// Small dense matrices of the analysis. Each has a capacity in rows and in
// columns, either fixed at build time (nothing allocates) or
// dynamicCapacity (the elements are on the heap, as many as its size), and a
// size of its own (at most the capacity), which every routine takes from the
// matrix instead of from an argument. Elements are stored column by column
// and indexed from 0: m(i, j) is row i, column j.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <vector>

#include "core/capacity.hpp"
#include "core/vectors.hpp"

namespace core {

template <int MaxRows, int MaxCols>
class Matrix {
    static_assert((MaxRows > 0 || MaxRows == dynamicCapacity) && (MaxCols > 0 || MaxCols == dynamicCapacity));
    static constexpr bool dynamic = isDynamic<MaxRows> || isDynamic<MaxCols>;

public:
    // A matrix of zeros, as large as its capacity (0 x 0 along a dynamic
    // extent).
    constexpr Matrix() : Matrix(isDynamic<MaxRows> ? 0 : MaxRows, isDynamic<MaxCols> ? 0 : MaxCols) {}
    // A matrix of zeros with `rows` rows and `cols` columns.
    constexpr Matrix(int rows, int cols) : rows_(rows), cols_(cols) {
        assert(0 <= rows && (isDynamic<MaxRows> || rows <= MaxRows) && 0 <= cols &&
               (isDynamic<MaxCols> || cols <= MaxCols));
        if constexpr (dynamic) values_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), 0.0);
    }

    [[nodiscard]] constexpr int rows() const { return rows_; }
    [[nodiscard]] constexpr int cols() const { return cols_; }

    [[nodiscard]] constexpr double& operator()(int i, int j) { return values_[index(i, j)]; }
    [[nodiscard]] constexpr double operator()(int i, int j) const { return values_[index(i, j)]; }

    // Row i of a matrix of three columns.
    [[nodiscard]] constexpr Vector3 row(int i) const
        requires(MaxCols == 3)
    {
        return {(*this)(i, 0), (*this)(i, 1), (*this)(i, 2)};
    }
    constexpr void setRow(int i, const Vector3& v)
        requires(MaxCols == 3)
    {
        for (int j = 0; j < 3; ++j) (*this)(i, j) = v[static_cast<std::size_t>(j)];
    }

private:
    // Column j begins at j * stride: the row capacity, or the row count of a
    // matrix on the heap.
    [[nodiscard]] constexpr std::size_t index(int i, int j) const {
        assert(0 <= i && i < rows_ && 0 <= j && j < cols_);
        const auto stride = static_cast<std::size_t>(dynamic ? rows_ : MaxRows);
        return static_cast<std::size_t>(j) * stride + static_cast<std::size_t>(i);
    }

    using Values = std::conditional_t<dynamic, std::vector<double>,
                                      std::array<double, dynamic ? 1 : static_cast<std::size_t>(MaxRows) * MaxCols>>;
    Values values_{};
    int rows_;
    int cols_;
};

// Quadric matrices, direction cosines (one row per axis) and the like.
using Matrix3 = Matrix<3, 3>;

}  // namespace core

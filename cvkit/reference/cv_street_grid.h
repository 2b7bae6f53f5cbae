#pragma once
// A two-dimensional table of variants with bounds of its own, as hosts bind it to list
// controls. The streets cache hands one out holding every street: rows 1 to the number of
// streets, column 0 the street number as text, column 1 the display name.
//
//   auto grid = std::make_shared<cvStreetGrid>();
//   grid->ReDim(1, 2, 0, 1);              // rows 1..2, columns 0..1, every cell Empty
//   grid->SetValue(1, 0, Variant("17"));
//   grid->SetValue(1, 1, Variant("Main St"));
//   grid->UpperBound(1);                  // 2
//   grid->Value(1, 1);                    // "Main St"
//   grid->Value(3, 0);                    // throws Error 9 (subscript out of range)
//
// The streets cache keeps one grid per thread (see ThreadStreetGrid below); a refresh of the
// street names drops it, and the next request builds a new one.

#include <cstdint>
#include <memory>
#include <vector>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class cvStreetGrid : public virtual Object {
 public:
  // An empty grid: rows 1 to 0 and columns 0 to -1, no cells.
  cvStreetGrid() = default;

  // Gives the grid rows `firstRow` to `lastRow` and columns `firstColumn` to `lastColumn`,
  // every cell Empty; the old cells are dropped. A dimension may be empty (last = first - 1).
  // Throws Error 9 when a last bound lies further below its first.
  void ReDim(int32_t firstRow, int32_t lastRow, int32_t firstColumn, int32_t lastColumn);

  // The first and last index of dimension 1 (rows) or 2 (columns). Throws Error 9 for any
  // other dimension.
  int32_t LowerBound(int16_t dimension) const;
  int32_t UpperBound(int16_t dimension) const;

  // The number of rows (dimension 1) or columns (dimension 2). Throws Error 9 for any other
  // dimension.
  int32_t Count(int16_t dimension) const;

  // The cell at `row`, `column`. Throws Error 9 when either lies outside the bounds.
  Variant Value(int32_t row, int32_t column) const;

  // Stores `value` in the cell at `row`, `column`. Throws Error 9 when either lies outside
  // the bounds.
  void SetValue(int32_t row, int32_t column, const Variant& value);

 private:
  // The position of a cell in cells_; throws Error 9 when it lies outside the bounds.
  std::size_t CellIndex(int32_t row, int32_t column) const;

  int32_t firstRow_ = 1;
  int32_t rowCount_ = 0;
  int32_t firstColumn_ = 0;
  int32_t columnCount_ = 0;
  std::vector<Variant> cells_;
};

// For the library's own use.

// The street grid this thread's streets cache built, or nullptr when none is held. A grid
// belongs to the master-list cache it was read through: once the thread's library state is
// dropped (and with it that cache), the grid is no longer returned.
std::shared_ptr<cvStreetGrid> ThreadStreetGrid();

// Keeps `grid` as this thread's street grid, tied to the thread's current master-list
// cache.
void SetThreadStreetGrid(std::shared_ptr<cvStreetGrid> grid);

// Drops this thread's street grid, so the next request builds a new one from fresh street
// names. The master-list cache calls it when it refreshes the street names or everything.
void DropStreetGrid();

}  // namespace cvkit

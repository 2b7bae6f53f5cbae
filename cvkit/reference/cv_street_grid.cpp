#include "cvkit/reference/cv_street_grid.h"

#include "cvkit/automation/error.h"
#include "cvkit/core/library_state.h"

namespace cvkit {
namespace {

// The thread's grid and the master-list cache it was read through. Tying the grid to that
// cache lets it end with the thread's library state, which has no slot of its own for it.
struct HeldGrid {
  std::shared_ptr<cvStreetGrid> grid;
  std::weak_ptr<cvMasterListCache> source;
};

thread_local HeldGrid tHeldGrid;

[[noreturn]] void RaiseOutOfRange() { RaiseRuntimeError(kSubscriptOutOfRange); }

}  // namespace

void cvStreetGrid::ReDim(int32_t firstRow, int32_t lastRow, int32_t firstColumn,
                         int32_t lastColumn) {
  // Widen before subtracting: bounds near the ends of the 32-bit range must not wrap.
  const int64_t rows = int64_t{lastRow} - firstRow + 1;
  const int64_t columns = int64_t{lastColumn} - firstColumn + 1;
  if (rows < 0 || columns < 0 || rows > INT32_MAX || columns > INT32_MAX) RaiseOutOfRange();
  std::vector<Variant> cells(static_cast<std::size_t>(rows * columns));
  firstRow_ = firstRow;
  rowCount_ = static_cast<int32_t>(rows);
  firstColumn_ = firstColumn;
  columnCount_ = static_cast<int32_t>(columns);
  cells_ = std::move(cells);
}

int32_t cvStreetGrid::LowerBound(int16_t dimension) const {
  if (dimension == 1) return firstRow_;
  if (dimension == 2) return firstColumn_;
  RaiseOutOfRange();
}

int32_t cvStreetGrid::UpperBound(int16_t dimension) const {
  return static_cast<int32_t>(int64_t{LowerBound(dimension)} + Count(dimension) - 1);
}

int32_t cvStreetGrid::Count(int16_t dimension) const {
  if (dimension == 1) return rowCount_;
  if (dimension == 2) return columnCount_;
  RaiseOutOfRange();
}

Variant cvStreetGrid::Value(int32_t row, int32_t column) const {
  return cells_[CellIndex(row, column)];
}

void cvStreetGrid::SetValue(int32_t row, int32_t column, const Variant& value) {
  cells_[CellIndex(row, column)] = value;
}

std::size_t cvStreetGrid::CellIndex(int32_t row, int32_t column) const {
  const int64_t rowOffset = int64_t{row} - firstRow_;
  const int64_t columnOffset = int64_t{column} - firstColumn_;
  if (rowOffset < 0 || rowOffset >= rowCount_ || columnOffset < 0 || columnOffset >= columnCount_) {
    RaiseOutOfRange();
  }
  return static_cast<std::size_t>(rowOffset * columnCount_ + columnOffset);
}

std::shared_ptr<cvStreetGrid> ThreadStreetGrid() {
  if (!tHeldGrid.grid) return nullptr;
  auto source = tHeldGrid.source.lock();
  if (!source || source != ThreadState().masterListCache) {
    DropStreetGrid();
    return nullptr;
  }
  return tHeldGrid.grid;
}

void SetThreadStreetGrid(std::shared_ptr<cvStreetGrid> grid) {
  tHeldGrid.source = ThreadState().masterListCache;
  tHeldGrid.grid = std::move(grid);
}

void DropStreetGrid() { tHeldGrid = HeldGrid{}; }

}  // namespace cvkit

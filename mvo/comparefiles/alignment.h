// Manual pairing adjustments of the compare-files window's two line grids:
// blank rows inserted into one side so that a master line and a source line
// share a row, or two blocks of rows of one side exchanged. The window
// applies each record to its grids, tells its engine (whose HTML reports
// then pair the lines the same way) and keeps it for undo; the records of a
// comparison are dropped when the next one starts.
#pragma once

class frmCompareFilesAdjustAlignment;

// The numbers the engine's AlignmentChangeAdd takes as well.
enum AlignmentChangeType : int {
    // NumLines blank rows into the source grid at LineStart.
    AlignmentInsertSource = 1,
    // The same for the master grid.
    AlignmentInsertMaster = 2,
    // The blocks of NumLines rows at LineStart and LineEnd of the source
    // grid exchanged.
    AlignmentSwapSource = 3,
    // The same for the master grid.
    AlignmentSwapMaster = 4,
};

// One adjustment; rows are grid rows (row 0 is the header row).
struct cChangeAlignment
{
    int ChangeType = 0;
    int LineStart = 0;
    int LineEnd = 0; // swaps only
    int NumLines = 0;
};

#pragma once
// What the palette, pens and fonts remember in a run, put back as the program
// starts (the palette record, made once, is kept and cleared). The objects they
// held are forgotten, not deleted: a context may still have them selected.
void ResetDrawingState();

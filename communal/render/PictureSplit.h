#pragma once

#include "communal/render/LinedPicture.h"

#include <vector>

// Splits a tall picture into pieces of at most maxHeight device pixels, each a run of whole
// display lines with the top margin and the bottom band. A piece ends at the end of a
// paragraph when one falls within its last quarter, else after the last line that fits.
// No cut falls after line keepFrom (the first line of the footer, say): the lines from
// there to the end stay together in the last piece. With numbered, each piece carries
// "i/N" as its label.
//
// Throws TovexError when one line, or the lines kept together, cannot fit.
std::vector<PicturePiece> SplitPicture(const LinedPicture& picture, int maxHeight, int keepFrom,
                                       bool numbered);

// The whole picture when a JPEG can hold it; else the parts SplitPicture cuts at the
// JPEG's largest side, the lines from keepFrom on kept together in the last.
std::vector<PicturePiece> SplitForJpeg(const LinedPicture& picture, int keepFrom);

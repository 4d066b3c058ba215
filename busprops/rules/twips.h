#pragma once
// Lengths of the dialog's layout are given in twips (1/1440 inch); the screen counts
// pixels at its logical resolution (96 pixels per inch on a standard screen).

namespace orvik::busprops {

constexpr int kTwipsPerInch = 1440;

// Twips to pixels at `pixelsPerInch`, rounded to the nearest pixel.
constexpr int TwipsToPixels(int twips, int pixelsPerInch) {
  return (twips * pixelsPerInch + kTwipsPerInch / 2) / kTwipsPerInch;
}

}  // namespace orvik::busprops

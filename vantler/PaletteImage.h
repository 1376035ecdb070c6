#ifndef PARVANE_VANTLER_PALETTEIMAGE_H
#define PARVANE_VANTLER_PALETTEIMAGE_H

#include <QImage>

// The image as an 8-bit image with a colour table, every pixel of the very colour it has in
// image, when image is an opaque RGB32 picture of at most 256 colours (a plot of a few lines,
// text and grid colours); a null image otherwise. Its PNG file is written with a quarter of
// the bytes to compress and decodes to the same pixels.
QImage exactPaletteImage(const QImage& image);

#endif

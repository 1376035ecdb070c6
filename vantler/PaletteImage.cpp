#include "vantler/PaletteImage.h"

#include <array>
#include <cstdint>

namespace {

constexpr int kMaxColours = 256;

// The colours met so far and their indices: an open-addressed table twice the palette's size.
class ColourIndex {
public:
    ColourIndex() { m_slots.fill(kEmpty); }

    // The index of colour, added when new; -1 when the palette is full.
    int indexOf(QRgb colour) {
        for (uint32_t slot = hash(colour);; slot = (slot + 1) % kSlots) {
            if (m_slots[slot] == kEmpty) {
                if (m_colours.size() == kMaxColours)
                    return -1;
                m_slots[slot] = uint32_t(m_colours.size());
                m_colours.push_back(colour);
                return int(m_slots[slot]);
            }
            if (m_colours[m_slots[slot]] == colour)
                return int(m_slots[slot]);
        }
    }
    const QList<QRgb>& colours() const { return m_colours; }

private:
    static constexpr uint32_t kSlots = 2 * kMaxColours;
    static constexpr uint32_t kEmpty = UINT32_MAX;
    static uint32_t hash(QRgb colour) { return (colour * 2654435761u) >> 23; }

    std::array<uint32_t, kSlots> m_slots;
    QList<QRgb> m_colours;
};

} // namespace

QImage exactPaletteImage(const QImage& image) {
    if (image.format() != QImage::Format_RGB32)
        return QImage();
    QImage indexed(image.size(), QImage::Format_Indexed8);
    if (indexed.isNull())
        return QImage();
    ColourIndex index;
    // Neighbours mostly share a colour: the last one found is tried first.
    QRgb last = 0;
    int lastIndex = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (in[x] != last || lastIndex < 0) {
                last = in[x];
                lastIndex = index.indexOf(last);
                if (lastIndex < 0)
                    return QImage();
            }
            out[x] = uchar(lastIndex);
        }
    }
    // RGB32 is opaque whatever its pixels' top bytes hold.
    QList<QRgb> table = index.colours();
    for (QRgb& colour : table)
        colour |= 0xff000000u;
    indexed.setColorTable(table);
    return indexed;
}

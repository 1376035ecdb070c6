/*
 * Paints an amplitude spectrum on log-log axes and writes it out as CSV, PNG or SVG. The
 * constructor takes its own copy of the spectrum and fixes the axis ends from it once; a resize
 * changes only the pixel mapping. The layout keeps the controls at the bottom, pictureRect takes
 * what is above them, plotRect insets that, and xOf and yOf place values in it. drawPicture serves
 * both the window and the picture exports, so they share one geometry. Pointer values and export
 * failures share the readout label.
 */
#include "vantler/SpectrumWindow.h"

#include "vantler/FileChooser.h"
#include "vantler/PictureExport.h"
#include "vantler/ProcessingTexts.h"
#include "vantler/ValueReadout.h"
#include "vantler/ViewerTexts.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The left margin holds the amplitude labels and the upright axis name, the bottom one two rows of
// text.
constexpr int kSpectrumLeft = 90, kSpectrumRight = 16, kSpectrumTop = 12, kSpectrumBottom = 44;
const QColor kSpectrumLine(0, 0, 160);
const QColor kSpectrumGrid(225, 225, 225);

// "0.01", "1", "1000": the label of a power of ten.
QString decadeLabel(int exponent) {
    // A negative exponent needs just that many decimals: -2 gives 0.01 with two.
    return exponent < 0 ? QString::number(std::pow(10.0, exponent), 'f', -exponent)
                        : ValueReadout::formatValue(std::pow(10.0, exponent));
}

} // namespace

bool writeSpectrumCsv(const AmplitudeSpectrum& spectrum, const QString& path) {
    QByteArray text = "frequency_hz,amplitude\n";
    for (size_t k = 0; k < spectrum.amplitude.size(); ++k)
        text += QByteArray::number(double(k) * spectrum.df, 'g', 12) + ',' +
                QByteArray::number(spectrum.amplitude[k], 'g', 12) + '\n';
    QSaveFile file(path);
    // The chain stops at the first failure, and a QSaveFile destroyed without a commit drops its
    // temporary file, so an earlier file at path stays as it was.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

SpectrumWindow::SpectrumWindow(const AmplitudeSpectrum& spectrum, const QString& title,
                               FileChooser* chooser, QWidget* parent)
    : QWidget(parent, Qt::Window), m_spectrum(spectrum), m_title(title), m_chooser(chooser),
      m_controls(new QWidget), m_readout(new QLabel) {
    setObjectName(QStringLiteral("spectrumWindow"));
    setWindowTitle(processingTexts().spectrumTitle.arg(title));
    // Closing deletes the window, so it must be created with new, and a pointer kept elsewhere
    // dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    m_readout->setObjectName(QStringLiteral("frequencyReadout"));
    const ViewerTexts texts = viewerTexts();
    auto* png = new QPushButton(texts.exportPng);
    png->setObjectName(QStringLiteral("exportSpectrumPng"));
    auto* svg = new QPushButton(texts.exportSvg);
    svg->setObjectName(QStringLiteral("exportSpectrumSvg"));
    connect(png, &QPushButton::clicked, this, [this] { choosePicture(QStringLiteral("png")); });
    connect(svg, &QPushButton::clicked, this, [this] { choosePicture(QStringLiteral("svg")); });
    auto* csv = new QPushButton(processingTexts().exportSpectrum);
    csv->setObjectName(QStringLiteral("exportSpectrum"));
    connect(csv, &QPushButton::clicked, this, &SpectrumWindow::chooseAndExport);
    auto* below = new QHBoxLayout(m_controls);
    below->setContentsMargins(0, 0, 0, 0);
    below->addWidget(m_readout, 1);
    below->addWidget(csv);
    below->addWidget(png);
    below->addWidget(svg);
    auto* layout = new QVBoxLayout(this);
    // The stretch reserves the space the picture is painted in and pushes the controls down to
    // where pictureRect reads their top edge.
    layout->addStretch(1);
    layout->addWidget(m_controls);
    // Frequencies from the first bin to the Nyquist; amplitudes from a millionth of the peak.
    const size_t bins = m_spectrum.amplitude.size();
    // With df 0.01 and 5001 bins the ends are log10(0.01) = -2 and log10(50), about 1.7. The bound
    // of twice df keeps the ends apart when there are only two bins.
    m_fMin = std::log10(std::max(m_spectrum.df, 1e-12));
    m_fMax = std::log10(std::max(m_spectrum.df * double(bins - 1), m_spectrum.df * 2));
    const double peak =
        bins > 1 ? *std::max_element(m_spectrum.amplitude.begin() + 1, m_spectrum.amplitude.end())
                 : 1.0;
    // Rounded up to a whole decade: a peak of 340 has log10 2.53, so the axis runs from 1e-3 to
    // 1e3.
    m_aMax = std::ceil(std::log10(std::max(peak, 1e-30)));
    m_aMin = m_aMax - 6;
    resize(700, 450);
}

QRect SpectrumWindow::pictureRect() const {
    const int top = m_controls->geometry().top();
    // A top of 0 is taken to mean that the controls have no place yet, and the full height is
    // used.
    return QRect(0, 0, width(), std::max(top > 0 ? top - 4 : height(), 20));
}

QRect SpectrumWindow::plotRect() const {
    const QRect picture = pictureRect();
    // The minimum of 10 pixels keeps the width frequencyAt divides by above zero in a tiny window.
    return QRect(kSpectrumLeft, kSpectrumTop,
                 std::max(picture.width() - kSpectrumLeft - kSpectrumRight, 10),
                 std::max(picture.height() - kSpectrumTop - kSpectrumBottom, 10));
}

// f must be above 0. On an axis from 0.01 to 100 Hz, 1 Hz falls halfway: (0 + 2) / 4.
double SpectrumWindow::xOf(double f) const {
    const QRect p = plotRect();
    return p.left() + (std::log10(f) - m_fMin) / (m_fMax - m_fMin) * p.width();
}

double SpectrumWindow::yOf(double a) const {
    const QRect p = plotRect();
    // An amplitude of 0 is raised to 1e-300 to keep its logarithm finite; the clamp then puts it
    // on the bottom edge.
    const double l = std::clamp(std::log10(std::max(a, 1e-300)), m_aMin, m_aMax);
    return p.bottom() - (l - m_aMin) / (m_aMax - m_aMin) * p.height();
}

double SpectrumWindow::frequencyAt(double x) const {
    const QRect p = plotRect();
    return std::pow(10.0, m_fMin + (x - p.left()) / p.width() * (m_fMax - m_fMin));
}

void SpectrumWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    drawPicture(p);
}

void SpectrumWindow::drawPicture(QPainter& p) const {
    p.fillRect(pictureRect(), Qt::white);
    const QRect plot = plotRect();
    const int textHeight = p.fontMetrics().height();
    p.setPen(kSpectrumGrid);
    // Whole decades within the ends get a line: -2 and 1.7 give 0.01, 0.1, 1 and 10 Hz.
    for (int e = int(std::ceil(m_fMin)); e <= int(std::floor(m_fMax)); ++e) {
        const int x = int(std::lround(xOf(std::pow(10.0, e))));
        p.setPen(kSpectrumGrid);
        p.drawLine(x, plot.top(), x, plot.bottom());
        p.setPen(Qt::black);
        p.drawText(QRect(x - 40, plot.bottom() + 4, 80, textHeight), Qt::AlignCenter,
                   decadeLabel(e));
    }
    for (int e = int(m_aMin); e <= int(m_aMax); ++e) {
        const int y = int(std::lround(yOf(std::pow(10.0, e))));
        p.setPen(kSpectrumGrid);
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(Qt::black);
        p.drawText(QRect(0, y - textHeight / 2, kSpectrumLeft - 6, textHeight),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("1e") + QString::number(e));
    }
    // The amplitude loop leaves the pen black, which the frame and the axis names rely on.
    p.drawRect(plot);
    p.drawText(QRect(plot.left(), plot.bottom() + 4 + textHeight, plot.width(), textHeight),
               Qt::AlignCenter, processingTexts().frequencyAxis);
    // The amplitude axis' name, upright along its left edge.
    p.save();
    p.translate(4, plot.center().y());
    p.rotate(-90);
    p.drawText(QRect(-plot.height() / 2, 0, plot.height(), textHeight), Qt::AlignCenter,
               processingTexts().amplitudeAxis);
    p.restore();
    QPainterPath path;
    // Bin 0 is left out: its frequency of 0 has no place on a logarithmic axis.
    for (size_t k = 1; k < m_spectrum.amplitude.size(); ++k) {
        const QPointF point(xOf(double(k) * m_spectrum.df), yOf(m_spectrum.amplitude[k]));
        if (k == 1)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    // Set last and not undone here: the clip would cut off labels drawn after it.
    p.setClipRect(plot);
    p.setPen(QPen(kSpectrumLine, 1));
    p.drawPath(path);
}

bool SpectrumWindow::exportPicture(const QString& path) const {
    const QSize size = pictureRect().size();
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return writeSvgPicture(size, path, [this](QPainter& p) { drawPicture(p); });
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    drawPicture(painter);
    // Painting must end before the image is read for writing.
    painter.end();
    return writePng(image, path);
}

void SpectrumWindow::choosePicture(const QString& suffix) {
    const ViewerTexts texts = viewerTexts();
    const bool svg = suffix == QLatin1String("svg");
    QString path = m_chooser->saveFile(
        this, svg ? texts.exportSvg : texts.exportPng, svg ? texts.svgFilter : texts.pngFilter,
        QStringLiteral("spectrum-") + m_title + QLatin1Char('.') + suffix);
    if (path.isEmpty())
        return;
    // exportPicture picks the format from the path's ending, so a bare name gets the suffix of the
    // button pressed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    if (!exportPicture(path))
        m_readout->setText(texts.exportFailed.arg(path));
}

void SpectrumWindow::chooseAndExport() {
    const ProcessingTexts& t = processingTexts();
    QString path = m_chooser->saveFile(this, t.exportSpectrum, t.csvFilter,
                                       m_title + QStringLiteral(".spectrum.csv"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    if (!writeSpectrumCsv(m_spectrum, path))
        m_readout->setText(t.cannotWrite.arg(path));
}

void SpectrumWindow::mouseMoveEvent(QMouseEvent* event) {
    const QRect plot = plotRect();
    const double x = event->position().x();
    if (x < plot.left() || x > plot.right() || m_spectrum.amplitude.size() < 2) {
        m_readout->clear();
        return;
    }
    const double f = frequencyAt(x);
    // The nearest bin, held between 1 and the last: with df 0.01, a pointer at 0.126 Hz reads bin
    // 13. The frequency shown stays the pointer's own.
    const size_t bin = std::min(m_spectrum.amplitude.size() - 1,
                                size_t(std::max(1L, std::lround(f / m_spectrum.df))));
    m_readout->setText(processingTexts().frequencyReadout.arg(
        QString::number(f, 'g', 4), QString::number(m_spectrum.amplitude[bin], 'g', 4)));
}

#include "vantler/SpectrumWindow.h"

#include "vantler/ProcessingTexts.h"
#include "vantler/ValueReadout.h"

#include "vantler/FileChooser.h"

#include <QFileInfo>
#include <QHBoxLayout>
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

constexpr int kSpectrumLeft = 70, kSpectrumRight = 16, kSpectrumTop = 12, kSpectrumBottom = 44;
const QColor kSpectrumLine(0, 0, 160);
const QColor kSpectrumGrid(225, 225, 225);

// "0.01", "1", "1000": the label of a power of ten.
QString decadeLabel(int exponent) {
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
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

SpectrumWindow::SpectrumWindow(const AmplitudeSpectrum& spectrum, const QString& title,
                               FileChooser* chooser, QWidget* parent)
    : QWidget(parent, Qt::Window), m_spectrum(spectrum), m_readout(new QLabel), m_title(title),
      m_chooser(chooser) {
    setObjectName(QStringLiteral("spectrumWindow"));
    setWindowTitle(processingTexts().spectrumTitle.arg(title));
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    m_readout->setObjectName(QStringLiteral("frequencyReadout"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_readout, 1);
    auto* exportButton = new QPushButton(processingTexts().exportSpectrum);
    exportButton->setObjectName(QStringLiteral("exportSpectrum"));
    connect(exportButton, &QPushButton::clicked, this, &SpectrumWindow::chooseAndExport);
    bottom->addWidget(exportButton);
    layout->addLayout(bottom);
    // Frequencies from the first bin to the Nyquist; amplitudes from a millionth of the peak.
    const size_t bins = m_spectrum.amplitude.size();
    m_fMin = std::log10(std::max(m_spectrum.df, 1e-12));
    m_fMax = std::log10(std::max(m_spectrum.df * double(bins - 1), m_spectrum.df * 2));
    const double peak =
        bins > 1 ? *std::max_element(m_spectrum.amplitude.begin() + 1, m_spectrum.amplitude.end())
                 : 1.0;
    m_aMax = std::ceil(std::log10(std::max(peak, 1e-30)));
    m_aMin = m_aMax - 6;
    resize(700, 450);
}

QRect SpectrumWindow::plotRect() const {
    const int readout = m_readout->height() + 8;
    return QRect(kSpectrumLeft, kSpectrumTop,
                 std::max(width() - kSpectrumLeft - kSpectrumRight, 10),
                 std::max(height() - kSpectrumTop - kSpectrumBottom - readout, 10));
}

double SpectrumWindow::xOf(double f) const {
    const QRect p = plotRect();
    return p.left() + (std::log10(f) - m_fMin) / (m_fMax - m_fMin) * p.width();
}

double SpectrumWindow::yOf(double a) const {
    const QRect p = plotRect();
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
    const QRect plot = plotRect();
    const int textHeight = p.fontMetrics().height();
    p.setPen(kSpectrumGrid);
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
    p.drawRect(plot);
    p.drawText(QRect(plot.left(), plot.bottom() + 4 + textHeight, plot.width(), textHeight),
               Qt::AlignCenter, processingTexts().frequencyAxis);
    QPainterPath path;
    for (size_t k = 1; k < m_spectrum.amplitude.size(); ++k) {
        const QPointF point(xOf(double(k) * m_spectrum.df), yOf(m_spectrum.amplitude[k]));
        if (k == 1)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    p.setClipRect(plot);
    p.setPen(QPen(kSpectrumLine, 1));
    p.drawPath(path);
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
    const size_t bin = std::min(m_spectrum.amplitude.size() - 1,
                                size_t(std::max(1L, std::lround(f / m_spectrum.df))));
    m_readout->setText(processingTexts().frequencyReadout.arg(
        QString::number(f, 'g', 4), QString::number(m_spectrum.amplitude[bin], 'g', 4)));
}

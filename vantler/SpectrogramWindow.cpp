/*
 * Shows the spectrogram of one trace over a fixed span, with controls for window length and
 * overlap. A change of either starts a calculation on a worker thread, which gets copies of the
 * settings and shares only the constant trace set and a result holder. When it finishes, the
 * window takes the result as the shown spectrogram and repaints, so painting never touches data
 * still being written. One worker runs at a time; changes made meanwhile lead to one further run.
 */
#include "vantler/SpectrogramWindow.h"

#include "vantler/AmplitudeAxis.h"
#include "vantler/Measurement.h"
#include "vantler/ProcessingTexts.h"
#include "vantler/TimeAxis.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kGramLeft = 70, kGramRight = 90, kGramTop = 50, kGramBottom = 40;
constexpr int kBarWidth = 16;
// The colours span this many dB below the loudest value.
constexpr float kDynamicRange = 80.0f;
constexpr int kDefaultLength = 1024;
constexpr int kDefaultOverlapPercent = 50;
// Labels keep this many pixels clear of their box's outer edge.
constexpr int kLabelMargin = 2;

// The ticks with unit after each label.
std::vector<AmplitudeTick> withUnit(std::vector<AmplitudeTick> ticks, const QString& unit) {
    for (AmplitudeTick& tick : ticks)
        tick.label += QLatin1Char(' ') + unit;
    return ticks;
}

} // namespace

QColor spectrogramColour(double v) {
    static const QColor stops[] = {QColor(10, 10, 60), QColor(20, 60, 200), QColor(0, 200, 220),
                                   QColor(250, 230, 40), QColor(220, 30, 20)};
    // Places v on the four stretches between the five stops. For v = 0.6, x is 2.4: the colour
    // lies 0.4 of the way from the third stop to the fourth, giving (100, 212, 148).
    const double x = std::clamp(v, 0.0, 1.0) * 4.0;
    // Held to 3 so that v = 1 does not read past the last stop: it becomes the end of the last
    // stretch, with f = 1.
    const int i = std::min(int(x), 3);
    const double f = x - i;
    const auto mix = [f](int a, int b) { return int(std::lround(a + (b - a) * f)); };
    return QColor(mix(stops[i].red(), stops[i + 1].red()),
                  mix(stops[i].green(), stops[i + 1].green()),
                  mix(stops[i].blue(), stops[i + 1].blue()));
}

Spectrogram traceSpectrogram(const Trace& trace, const ViewRange& span, int windowLength,
                             double overlap) {
    Spectrogram s;
    // Each segment is handed over on its own, with its own start and rate, so no window runs
    // across the gap between two segments.
    for (const Segment& segment : trace.segments) {
        double start = 0.0;
        const std::vector<double> x = segmentSamples(segment, span.begin, span.end, &start);
        addSpectrogramColumns(&s, x, start, segment.samprate, windowLength, overlap);
    }
    return s;
}

// The shown spectrogram starts as an empty one rather than null, so painting before the first
// result has something to read and takes the branch for no columns.
SpectrogramWindow::SpectrogramWindow(std::shared_ptr<const TraceSet> set, int trace,
                                     const ViewRange& span, QWidget* parent)
    : QWidget(parent, Qt::Window), m_set(std::move(set)), m_trace(trace), m_span(span),
      m_length(new QComboBox), m_overlap(new QSpinBox), m_shown(std::make_shared<Spectrogram>()) {
    const ProcessingTexts& t = processingTexts();
    setObjectName(QStringLiteral("spectrogramWindow"));
    setWindowTitle(t.spectrogramTitle.arg(m_set->traces[size_t(trace)].name()));
    setAttribute(Qt::WA_DeleteOnClose);
    m_length->setObjectName(QStringLiteral("windowLength"));
    for (int n = 64; n <= 16384; n *= 2)
        m_length->addItem(QString::number(n), n);
    m_length->setCurrentIndex(m_length->findData(kDefaultLength));
    m_overlap->setObjectName(QStringLiteral("overlap"));
    m_overlap->setRange(0, 90);
    m_overlap->setValue(kDefaultOverlapPercent);
    auto* controls = new QHBoxLayout;
    auto* form = new QFormLayout;
    form->addRow(t.windowLength, m_length);
    auto* form2 = new QFormLayout;
    form2->addRow(t.overlap, m_overlap);
    controls->addLayout(form);
    controls->addLayout(form2);
    controls->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addStretch(1);
    // Connected only after the starting values are set, so filling the controls starts no
    // calculation; the call at the end starts the first.
    connect(m_length, &QComboBox::currentIndexChanged, this, &SpectrogramWindow::compute);
    connect(m_overlap, &QSpinBox::valueChanged, this, &SpectrogramWindow::compute);
    resize(900, 500);
    compute();
}

// Closing deletes the window, perhaps during a calculation. The calculation has no way to be cut
// short, so this blocks until it ends and no thread is left running behind the window.
SpectrogramWindow::~SpectrogramWindow() {
    if (m_worker)
        m_worker->wait();
}

void SpectrogramWindow::compute() {
    // Only notes that the settings changed. However many changes come during a run, one more run
    // follows, with the values the controls have by then.
    if (m_worker) {
        m_again = true;
        return;
    }
    // Each run gets its own holder, kept alive by both the window and the thread's function.
    m_result = std::make_shared<WorkerResult<std::shared_ptr<Spectrogram>>>();
    // The worker reads only what it is handed here.
    m_worker = QThread::create([set = m_set, trace = m_trace, span = m_span,
                                length = m_length->currentData().toInt(),
                                overlap = m_overlap->value() / 100.0, result = m_result] {
        result->set(std::make_shared<Spectrogram>(
            traceSpectrogram(set->traces[size_t(trace)], span, length, overlap)));
    });
    // The signal is emitted on the worker thread and the window lives on the GUI thread, so Qt
    // queues the call and workerFinished may touch the widget.
    connect(m_worker, &QThread::finished, this, &SpectrogramWindow::workerFinished);
    m_worker->start();
}

void SpectrogramWindow::workerFinished() {
    m_worker->deleteLater();
    // Must be cleared before compute() is called below, which would otherwise take the old worker
    // for a running one and start nothing.
    m_worker = nullptr;
    m_shown = m_result->take();
    m_result.reset();
    update();
    // The flag is reset as it is read. With a run still due, the result just taken is shown
    // meanwhile, but computed() waits until a result matches the latest settings.
    if (std::exchange(m_again, false))
        compute();
    else
        emit computed();
}

namespace {

QRect plotIn(const QRect& area) {
    // At least 10 pixels each way, so a tiny window gives no empty or negative plot to scale by.
    return QRect(area.left() + kGramLeft, area.top() + kGramTop,
                 std::max(area.width() - kGramLeft - kGramRight, 10),
                 std::max(area.height() - kGramTop - kGramBottom, 10));
}

// The colours of power from low to high dB in a bar right of plot, labelled up to area's right
// edge.
void drawColourBar(QPainter& p, const QRect& area, const QRect& plot, float low, float high) {
    const QRect bar(plot.right() + 12, plot.top(), kBarWidth, plot.height());
    for (int y = bar.top(); y <= bar.bottom(); ++y) {
        // Runs from 0 at the bottom row to 1 at the top row, hence the height less one.
        p.setPen(spectrogramColour(double(bar.bottom() - y) / std::max(bar.height() - 1, 1)));
        p.drawLine(bar.left(), y, bar.right(), y);
    }
    p.setPen(Qt::black);
    p.drawRect(bar);
    const int textHeight = p.fontMetrics().height();
    const auto ticks = withUnit(amplitudeTicks(low, high, bar.height(), 2 * textHeight, textHeight),
                                processingTexts().decibels);
    // The labels from beside the ticks to the area's edge, in a font they fit (never clipped:
    // a label too wide would show beyond the edge).
    const int labelLeft = bar.right() + 6;
    // While the plot is not held at its least width, 58 of the 90 pixels right of it remain here,
    // after the gap, the bar and the space for the tick marks.
    const int labelWidth = area.right() + 1 - labelLeft;
    p.save();
    p.setFont(fittingFont(p.font(), ticks, labelWidth - kLabelMargin));
    for (const AmplitudeTick& tick : ticks) {
        // Counts up from the bar's bottom. Over the 80 dB the caller passes, a tick 20 dB above
        // low in a bar 400 pixels high lies 100 pixels up.
        const int y =
            bar.bottom() - int(std::lround((tick.value - low) / (high - low) * bar.height()));
        p.drawLine(bar.right(), y, bar.right() + 4, y);
        p.drawText(QRect(labelLeft, y - textHeight / 2, labelWidth, textHeight),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, tick.label);
    }
    p.restore();
}

// The frequencies from 0 to nyquist up the left of plot, labelled from area's left edge, and
// the axis' title above them.
void drawFrequencyAxis(QPainter& p, const QRect& area, const QRect& plot, double nyquist) {
    const int textHeight = p.fontMetrics().height();
    const auto ticks = amplitudeTicks(0, nyquist, plot.height(), 2 * textHeight, textHeight);
    // The labels from the area's edge to beside the ticks, in a font they fit (never clipped,
    // as the colour bar's).
    const int labelWidth = plot.left() - 8 - area.left();
    p.save();
    p.setFont(fittingFont(p.font(), ticks, labelWidth - kLabelMargin));
    for (const AmplitudeTick& tick : ticks) {
        const int y = plot.bottom() - int(std::lround(tick.value / nyquist * plot.height()));
        p.drawLine(plot.left() - 4, y, plot.left(), y);
        p.drawText(QRect(area.left(), y - textHeight / 2, labelWidth, textHeight),
                   Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, tick.label);
    }
    // Ends the use of the fitted font, so the title below is drawn in the painter's own.
    p.restore();
    p.drawText(QRect(area.left(), plot.top() - textHeight - 4, kGramLeft + 100, textHeight),
               Qt::AlignLeft | Qt::AlignVCenter, processingTexts().frequencyAxis);
}

} // namespace

QRect SpectrogramWindow::plotRect() const {
    return plotIn(rect());
}

void SpectrogramWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintPicture(p, rect());
}

void SpectrogramWindow::paintPicture(QPainter& p, const QRect& area) const {
    p.fillRect(area, Qt::white);
    const QRect plot = plotIn(area);
    const Spectrogram& s = *m_shown;
    const int columns = int(s.times.size());
    // Has to come before the rest: front(), back() and the maximum need at least one column, and
    // with a single bin the frequency axis would have no length.
    if (columns == 0 || s.bins < 2) {
        p.drawText(plot, Qt::AlignCenter, processingTexts().tooFewSamples);
        return;
    }
    // The scale follows the loudest value shown, so colours are relative to this picture. Values
    // more than 80 dB below it all get the darkest colour, as spectrogramColour clamps them.
    const float high = *std::max_element(s.decibels.begin(), s.decibels.end());
    const float low = high - kDynamicRange;
    // One image pixel per window and bin, placed by the windows' times.
    QImage image(columns, s.bins, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int c = 0; c < columns; ++c) {
        for (int k = 0; k < s.bins; ++k) {
            // Values are stored window after window: with 513 bins, bin 3 of window 2 is at 1029.
            // Image rows count downwards, so the bin is flipped to put frequency 0 at the bottom.
            const float db = s.decibels[size_t(c) * size_t(s.bins) + size_t(k)];
            image.setPixelColor(c, s.bins - 1 - k, spectrogramColour((db - low) / kDynamicRange));
        }
    }
    // A column is drawn half a hop either side of its time, so the image starts half a hop before
    // the first. With a hop of 2 s, a first time 5 s into a span of 100 s and a plot 800 pixels
    // wide, it starts 32 pixels in.
    const double x0 =
        plot.left() + (s.times.front() - s.hop / 2 - m_span.begin) / m_span.span() * plot.width();
    const double x1 =
        plot.left() + (s.times.back() + s.hop / 2 - m_span.begin) / m_span.span() * plot.width();
    p.drawImage(QRectF(x0, plot.top(), x1 - x0, plot.height()), image);
    p.setPen(Qt::black);
    p.drawRect(plot);
    const int textHeight = p.fontMetrics().height();
    for (const TimeTick& tick : timeTicks(m_span.begin, m_span.end, plot.width(), 90)) {
        const int x = plot.left() +
                      int(std::lround((tick.time - m_span.begin) / m_span.span() * plot.width()));
        p.drawLine(x, plot.bottom(), x, plot.bottom() + 4);
        p.drawText(QRect(x - 50, plot.bottom() + 6, 100, textHeight), Qt::AlignCenter, tick.label);
    }
    // Bin 0 is frequency 0, so the top bin lies bins - 1 steps up: 513 bins 0.1 Hz apart reach
    // 51.2 Hz.
    drawFrequencyAxis(p, area, plot, s.df * (s.bins - 1));
    drawColourBar(p, area, plot, low, high);
}

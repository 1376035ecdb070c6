/*
 * Lets the output tests put record bytes on disk and decode them with libmseed, independently of
 * the project's own scanner, into plain segments that can be compared with the source samples.
 */
#include "MiniSeedTestSupport.h"

#include <libmseed.h>

#include <QFile>

std::vector<ReadSegment> readBackSegments(const QString& path) {
    std::vector<ReadSegment> out;
    MSTraceList* list = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (ms_readtracelist(&list, name.constData(), -1, -1.0, -1.0, 0, 0, 1, 0) != MS_NOERROR) {
        // A failed read can leave a partly built list behind, so it is freed here too.
        mstl_free(&list, 0);
        return out;
    }
    for (MSTraceID* id = list->traces; id != nullptr; id = id->next) {
        for (MSTraceSeg* seg = id->first; seg != nullptr; seg = seg->next) {
            ReadSegment s;
            s.startUs = seg->starttime;
            s.rate = seg->samprate;
            // Samples of a type other than i or f are left out, though their segment is still
            // returned.
            for (int64_t i = 0; i < seg->numsamples; ++i) {
                if (seg->sampletype == 'i')
                    s.samples.push_back(static_cast<const int32_t*>(seg->datasamples)[i]);
                else if (seg->sampletype == 'f')
                    s.samples.push_back(static_cast<const float*>(seg->datasamples)[i]);
            }
            out.push_back(std::move(s));
        }
    }
    mstl_free(&list, 0);
    return out;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

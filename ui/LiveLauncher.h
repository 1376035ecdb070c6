#ifndef PARVANE_UI_LIVELAUNCHER_H
#define PARVANE_UI_LIVELAUNCHER_H

#include "catalogue/CNRTSINFO.h"
#include "config/AppConfig.h"
#include "ui/WindowSeams.h"

#include <QObject>
#include <QStringList>

class QPushButton;
class QWidget;

// The "Live" button of the main window: enabled for an ISI server with channels marked; for an
// XFER server disabled, its tooltip saying that live data needs an ISI server. A click starts
// the viewer (ParvaneResults::viewerProgram) following the marked channels live, as an external
// program without a shell, through the UserPrompts seam; when the newest sample of the marked
// channels is older than the seams' liveStaleSeconds, the operator is asked first whether to
// open it all the same.
class LiveLauncher : public QObject {
    Q_OBJECT

public:
    // Takes charge of button's state and captions (the button stays the parent's).
    explicit LiveLauncher(QPushButton* button, QObject* parent = nullptr);

    // Sets the button for server with `marked` channels marked.
    void update(const ServerRecord& server, int marked);
    // Sets the captions in the language installed.
    void languageChange();

    // Starts the viewer (found through the seams' program folder) on the channels marked in
    // catalogue, through the seams' prompts, after the question above when their data are old;
    // a message when it cannot be started. False when nothing was started.
    bool launch(QWidget* parent, const ServerRecord& server, const CNRTSINFO& catalogue,
                const WindowSeams& seams);

    // The viewer's arguments: --live HOST:PORT and STA.CHA or STA.CHA.LOC per marked channel
    // (codes of letters and digits only; others cannot name a stream and are left out).
    static QStringList arguments(const ServerRecord& server, const CNRTSINFO& catalogue);

    // The time of the latest sample the server holds of the channels marked in catalogue (the
    // data times of the catalogue); -1 when none of them is known.
    static double newestMarkedSample(const CNRTSINFO& catalogue);

private:
    void applyTexts();
    // True unless the marked channels' data are older than the seams allow and the operator
    // does not want a live view of them all the same.
    bool recentOrWanted(QWidget* parent, const ServerRecord& server, const CNRTSINFO& catalogue,
                        const WindowSeams& seams) const;

    QPushButton* m_button;
    bool m_isi = true;
    int m_marked = 0;
};

#endif

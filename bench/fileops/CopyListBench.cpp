// Filling the copy list with many tracks ("選択順にコピー" on a whole track
// list): the core list alone, and the copy tab with its model and view laid
// out on the offscreen platform. Prints the median of several runs.
// usage: bench_fileops [TRACKS] [RUNS]
#include "core/fileops/AdvancedFileCopy.h"
#include "core/fileops/CopyList.h"
#include "core/library/TrackRecord.h"
#include "gui/fileops/CopyTab.h"
#include "gui/fileops/CopyTabController.h"
#include "gui/shell/Prompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace vireo;

namespace {

// Taken by value, so sorting leaves the caller's list in run order. The upper middle element is
// returned, so for an even count it takes the larger of the two middle values: with {3, 1, 4, 2},
// sorting gives {1, 2, 3, 4} and v[2] returns 3.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is chosen only when the caller set none, so an explicit
    // QT_QPA_PLATFORM still wins. It has to be set before QApplication is constructed to take
    // effect.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Track and run counts come from the command line, 10000 and 9 by default. std::atoi gives 0
    // for text that is not a number.
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 9;

    // tracks owns the records. rows is sized up front so the ListRow addresses pushed into
    // selection stay valid; growing the vector later would move its rows.
    std::vector<std::unique_ptr<TID3ListItem>> tracks;
    std::vector<ListRow> rows(static_cast<size_t>(count));
    std::vector<const ListRow *> selection;
    for (int i = 0; i < count; ++i) {
        // Track 1234 gives "/music/Artist 12/Album 123/05 Title 1234.mp3": 1234/100, 1234/10, then
        // 1234%10+1 zero-padded to two digits.
        const QString path = QStringLiteral("/music/Artist %1/Album %2/%3 Title %4.mp3")
                                 .arg(i / 100).arg(i / 10).arg(i % 10 + 1, 2, 10, QLatin1Char('0')).arg(i);
        tracks.push_back(std::make_unique<TID3ListItem>(path, 1));
        tracks.back()->FileSize = 4000000 + i;
        ListRow &r = rows[size_t(i)];
        r.data = tracks.back().get();
        // All ListRowCellCount cells of a row get the same text.
        r.cells = QStringList(ListRowCellCount, QStringLiteral("text %1").arg(i));
        r.imageIndex = RowImageV2;
        selection.push_back(&r);
    }

    std::vector<double> core, tab;
    // Each run builds fresh objects in its own scope, so nothing carries over between runs. The
    // core list and the tab are timed separately.
    for (int run = 0; run < runs; ++run) {
        {
            // The planner's drive-space function returns a default DriveSpace, so the core list
            // never asks a real drive.
            TAdvancedFileCopy planner([](const QString &) -> ResultOf<DriveSpace> { return DriveSpace{}; });
            CopyList list(planner);
            QElapsedTimer t;
            t.start();
            list.appendRows(selection);
            core.push_back(t.nsecsElapsed() / 1e6);
        }
        {
            gui::CopyTab widget;
            widget.resize(900, 400);
            // The widget is shown and its events processed before the timer starts, so its first
            // layout is not counted.
            widget.show();
            QApplication::processEvents();
            TAdvancedFileCopy planner;
            gui::Prompts prompts;
            gui::CopyTabController controller(widget, planner, prompts);
            QElapsedTimer t;
            t.start();
            controller.appendRows(selection);
            // Scrolling to the bottom and then processing events makes the view lay out and paint
            // the new rows inside the timed span.
            widget.ListView_Select->scrollToBottom();
            QApplication::processEvents(); // the view lays out and paints
            tab.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    std::printf("tracks %d, runs %d\ncore list append: median %.2f ms\ncopy tab (list, model, view painted): median %.2f ms\n",
                count, runs, median(core), median(tab));
    return 0;
}

#pragma once
// "CSV出力": asks for a file name and writes the library there as CSV.
#include <QObject>

class QWidget;

namespace vireo::gui {

class Prompts;
class StoreAccess;

class CsvExportCommand : public QObject {
    Q_OBJECT
public:
    // `window` owns the file dialog and the message box `prompts` show.
    CsvExportCommand(const StoreAccess &store, QWidget *window, Prompts &prompts, QObject *parent = nullptr);
    // Asks for the file name, then exports.
    void run();
    // Writes the CSV file; false (with an error message) when it cannot be written.
    bool exportTo(const QString &path);

signals:
    // The file was written: what the status bar says.
    void exported(const QString &status);

private:
    const StoreAccess &m_store;
    QWidget *window;
    Prompts &m_prompts;
};

} // namespace vireo::gui

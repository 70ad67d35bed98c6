#pragma once
#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;

namespace sheet {
class Reader;
}

namespace tools {

// What the import windows share: the workbook or CSV file chosen in a file dialog (its first
// visible worksheet shown in a preview), a second page for what the import will do, the
// progress bar with "Durdur" while rows are read or written, and a window that keeps
// answering meanwhile. The subclasses lay out their column fields in form().
class ImportWindow : public QDialog {
    Q_OBJECT
public:
    ~ImportWindow() override;

    // The workbook last chosen, null before one is.
    const sheet::Reader* sheet() const { return m_sheet.get(); }
    QString path() const { return m_path; }
    bool isRunning() const { return m_running; }
    // Opens `path` as the workbook, as the file dialog would; false after a warning.
    bool loadFile(const QString& path);

public slots:
    void bt_dosyaClick();
    void bt_durdurClick();

protected:
    explicit ImportWindow(QWidget* parent);
    // Under the fields: the preview, the progress bar and the buttons. Call last.
    void finishLayout(QVBoxLayout* right, QPushButton* aktar);
    // Asks for a file when none is loaded yet; false when the dialog was cancelled.
    bool ensureFile();
    // Runs `work` with the controls locked and the progress shown; the callback it gets
    // reports progress and returns false once "Durdur" is pressed.
    template <class Work>
    auto running(Work work)
    {
        begin();
        struct End {
            ImportWindow* w;
            ~End() { w->end(); }
        } end{this};
        return work([this](int done, int total) { return step(done, total); });
    }

    // After a workbook has been loaded and previewed.
    virtual void fileLoaded() {}
    // The "Yapılacaklar" page: one line per row (row, what, details), shown when filled.
    void showPlan(const QList<QStringList>& lines);
    void clearPlan();
    // A widget disabled while rows are read or written, like "Aktar".
    void lockWhileRunning(QWidget* w) { m_locked.append(w); }
    QTableWidget* planGrid() const { return m_plan; }
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void begin();
    void end();
    bool step(int done, int total);
    void showPreview();

    QString m_path;
    std::unique_ptr<sheet::Reader> m_sheet;
    QLabel* m_file = nullptr;
    QTableWidget* m_preview = nullptr;
    QTableWidget* m_plan = nullptr;
    QTabWidget* m_pages = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_durdur = nullptr;
    QList<QWidget*> m_locked;
    bool m_running = false;
    bool m_stop = false;
};

} // namespace tools

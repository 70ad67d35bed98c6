#pragma once
#include "ui/windows.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// "Çıktı Tasarla": picks a template file and designs or previews it. In the label mode it
// starts in Rapor/Barkod and binds the label queue ("Fr_FU") and the settings row ("Fr_FT").
class TFRMTANIMLIRAPOR : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Label };

    explicit TFRMTANIMLIRAPOR(Mode mode = Mode::Label, QWidget* parent = nullptr);
    static inline ui::WindowRef<TFRMTANIMLIRAPOR> instance;

    QString folder() const { return m_folder; }
    void setFolder(const QString& folder);
    // Full path of the selected template; empty when the folder has none.
    QString selectedFile() const;

    void bt_tasarlaClick();
    void bt_yazdirClick();

private:
    enum class Output { Design, Preview };
    void output(Output what);
    void fillFolders();
    void fillFiles();

    Mode m_mode;
    QString m_folder;
    QComboBox* cb_surucu;
    QListWidget* lb_klasor;
    QListWidget* lb_dosya;
    QLabel* lbl_not;
    QPushButton* bt_tasarla;
    QPushButton* bt_yazdir;
    QPushButton* bt_kapat;
};

#pragma once
#include "store/newdocument.h"

#include <QString>
#include <QVariant>

class QWidget;

// Printing an invoice or a dispatch note with a template the user keeps in SABLON; an order
// with RpS1.fr3 (orders have no template rows).
//
//   // the editor's "Yazdır": the template window, where the user picks a template
//   documents::printDocument(store::DocumentTable::Fatura, id, documents::PrintAction::preview(), this);
//   // one output with a known template (tests, batch printing)
//   documents::printWithTemplate(store::DocumentTable::Fatura, id, "Fatura/A4.fr3",
//                                documents::PrintAction::pdf(path), this);
//
// The document is read in its editor's transaction, so what the editor wrote and did not save
// yet prints too. YAZDIRILDI becomes "True" only after output that succeeded: a direct print,
// a PDF, or a print made from the preview; a preview closed without printing and the designer
// leave it alone. The flag is written in the document's transaction and stays when the editor
// saves.
namespace data {
class DataSet;
}

namespace documents {

// While it lives, printing `table` reads and marks the given header and lines (an editor's
// own document, in its own transaction) instead of the data module's shared datasets.
class PrintScope {
public:
    PrintScope(store::DocumentTable table, data::DataSet* head, data::DataSet* lines);
    ~PrintScope();
    PrintScope(const PrintScope&) = delete;
    PrintScope& operator=(const PrintScope&) = delete;
};

struct PrintAction {
    enum Kind { Preview, Print, Design, Pdf };
    Kind kind = Preview;
    QString target; // Print: printer name (empty: the default one); Pdf: the file

    static PrintAction preview() { return {Preview, {}}; }
    static PrintAction print(const QString& printer = {}) { return {Print, printer}; }
    static PrintAction design() { return {Design, {}}; }
    static PrintAction pdf(const QString& path) { return {Pdf, path}; }
};

// SABLON.ISLEM_YERI of a document table: 1 invoice, 2 dispatch note, 0 for the others.
int templatePlace(store::DocumentTable table);
// The template shipped for a place, used when the place has no template row.
QString defaultTemplate(int place);

// Shows the template window for the document; its "Yazdır" runs `action` with the chosen
// template (Design only through "Çıktı Tasarla").
void printDocument(store::DocumentTable table, const QVariant& id, const PrintAction& action, QWidget* parent);

// One output of the document with `templatePath` (as kept in SABLON.DOSYA_YOLU, relative to
// the program's Rapor folder). Failures are shown; returns whether the output happened.
bool printWithTemplate(store::DocumentTable table, const QVariant& id, const QString& templatePath,
                       const PrintAction& action, QWidget* parent);

// Template paths are kept relative to the Rapor folder, so that every till finds them
// where its own program is and no template reaches files elsewhere. `folder` is that folder.
// A chosen file as it is kept: its path below `folder` with '/' separators; empty with
// `error` set for a file outside it or missing.
QString keptTemplatePath(const QString& chosenFile, const QString& folder, QString* error);
// The file a kept path names; empty with `error` set when it leads out of `folder` or the
// file does not exist. A kept absolute path is accepted only when it lies in `folder`.
QString templateFile(const QString& keptPath, const QString& folder, QString* error);
// The program's Rapor folder (the report module's).
QString templateFolder();

// The administrator right of the logged-in user. checkAdministrator answers "Yetkiniz Yok !"
// when it is missing.
bool isAdministrator();
bool checkAdministrator(QWidget* parent);

} // namespace documents

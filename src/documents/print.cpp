/*
 * Produces a document's output: an invoice, order or dispatch note is read by id into named row
 * sources ("R1" to "R5") and template variables, handed to the report module for preview, print,
 * design or PDF, and marked YAZDIRILDI when output happened. A PrintScope fills a single file-wide
 * slot that makes tablesOf read and mark an editor's own datasets instead of the data module's
 * shared ones, so it must be alive while printing runs. printWithTemplate checks the request,
 * resolves the template inside the Rapor folder, writes pending edits, reads the rows, runs the
 * output and finally sets the flag. Every template path goes through checkedFile, which resolves
 * links and "../" before requiring the file to lie below the folder.
 */
#include "documents/print.h"

#include "data/dataset.h"
#include "data/query.h"
#include "data/transaction.h"
#include "documents/sablon.h"
#include "einvoice/issuer.h"
#include "reports/datamodul_rapor.h"
#include "store/amountwords.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "ui/messageservice.h"

#include <QDir>
#include <QFileInfo>

namespace documents {

namespace {

// The datasets a document is read and marked through, and the header's SQL table name used by
// markPrinted's direct update.
struct Tables {
    data::DataSet* head;
    data::DataSet* lines;
    QString table;
};

// The document an editor prints from its own datasets (PrintScope).
struct Scoped {
    data::DataSet* head = nullptr;
    data::DataSet* lines = nullptr;
    store::DocumentTable table = store::DocumentTable::Fatura;
};
// One slot for the whole program: a second PrintScope replaces the first, and either destructor
// empties it.
Scoped& scoped()
{
    static Scoped s;
    return s;
}

// Any table other than Fatura or Siparis is taken as IRSALIYE.
QString headerTable(store::DocumentTable t)
{
    switch (t) {
    case store::DocumentTable::Fatura: return QStringLiteral("FATURA");
    case store::DocumentTable::Siparis: return QStringLiteral("SIPARIS");
    default: return QStringLiteral("IRSALIYE");
    }
}

Tables tablesOf(TFrm_DataModule* dm, store::DocumentTable t)
{
    // The scope counts only for its own table: an invoice scope leaves the printing of an order on
    // Tbl_Siparis.
    if (scoped().head && scoped().table == t)
        return {scoped().head, scoped().lines, headerTable(t)};
    if (t == store::DocumentTable::Fatura)
        return {dm->Tbl_Fatura, dm->Tbl_Fatura_Satir, headerTable(t)};
    if (t == store::DocumentTable::Siparis)
        return {dm->Tbl_Siparis, dm->Tbl_Siparis_Satir, headerTable(t)};
    return {dm->Tbl_Irsaliye, dm->Tbl_Irsaliye_Satir, headerTable(t)};
}

// Compared as 64-bit integers, so an int 42 and a string "42" match; a null on either side never
// matches.
bool sameKey(const QVariant& a, const QVariant& b)
{
    return !a.isNull() && !b.isNull() && a.toLongLong() == b.toLongLong();
}

// The editor writes every change at once; a value still being typed is written now, so
// that the printout shows what the editor shows.
void writePending(const Tables& t, const QVariant& id)
{
    // Pending edits are posted only when the dataset sits on the document being printed; edits of
    // another row are left alone.
    if (!t.head->isOpen() || !sameKey(t.head->value(QStringLiteral("ID")), id))
        return;
    // Only an edit that changed something is posted; an untouched edit stays open.
    if (t.lines->isOpen() && t.lines->isEditing() && t.lines->isModified())
        t.lines->post();
    if (t.head->isEditing() && t.head->isModified())
        t.head->post();
}

// Runs the statement with :ID bound in the given transaction, so rows written there and not yet
// committed are read too.
std::shared_ptr<report::MemorySource> rows(data::Transaction* tr, const QString& sql, const QVariant& id)
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    data::Query q(dm->IBDatabase, tr, sql);
    q.setParam(QStringLiteral("ID"), id);
    q.exec();
    return reports::querySource(q);
}

// The account's columns under cari_ names in R1, next to the header's own columns.
const char* kCariCols = "cari.kodu as cari_kodu, cari.unvani as cari_unvani, cari.adres as cari_adres, "
                        "cari.adres_devami as cari_adres_devami, cari.sehir, cari.telefon_1, cari.telefon_2, "
                        "cari.vergi_dairesi as cari_vergi_dairesi, cari.vergi_no as cari_vergi_no";
const char* kStokCols = "s.stok_kodu, s.barkod, s.stok_adi, s.birim, s.marka, s.model, s.uretici_kodu";

// The document's rows under the template's names, and the amount in words of an invoice.
struct Output {
    // In the order appended: the company first, then R1, R2 and the rest.
    TFrm_DataModule_Rapor::Bindings sources;
    QVariantMap variables;
    // True only when the header query returned exactly one row.
    bool found = false;
};

// "R1" the header with its account, "R2" its lines with their products; the header, or null
// when the document is gone.
std::shared_ptr<report::MemorySource> readHeadAndLines(Output& out, data::Transaction* tr, const QString& table, const QString& lineTable, const QString& key,
                      const QVariant& id)
{
    // The left join keeps a header without an account; its account columns are then null.
    auto head = rows(tr, QStringLiteral("select %1.*, %2 from %1 left join cari on cari.id = %1.cari_id where %1.id = :ID")
                             .arg(table, QString::fromLatin1(kCariCols)),
                     id);
    out.found = head->rowCount() == 1;
    // A missing document adds neither R1 nor R2 and returns null, which readDocument and
    // printWithTemplate take as "not found".
    if (!out.found)
        return nullptr;
    out.sources.append({QStringLiteral("R1"), head});
    // Lines in id order, each with its product's columns; a line without a product keeps nulls
    // there.
    out.sources.append({QStringLiteral("R2"),
                        rows(tr,
                             QStringLiteral("select l.*, %1 from %2 l left join stok s on s.id = l.stok_id "
                                            "where l.%3 = :ID order by l.id")
                                 .arg(QString::fromLatin1(kStokCols), lineTable, key),
                             id)});
    return head;
}

// "R3": the VAT summary by rate.
void readVatSummary(Output& out, data::Transaction* tr, const QString& lineTable, const QString& key, const QVariant& id)
{
    // Example: lines at rate 18 with bases 100 and 50 and one at rate 8 with base 20 give two
    // rows, 8 with 20 and then 18 with 150.
    out.sources.append({QStringLiteral("R3"),
                        rows(tr,
                             QStringLiteral("select sum(matrah) as matrah, kdv_orani, sum(kdv_tutari) as kdvtutar "
                                            "from %1 where %2 = :ID group by kdv_orani order by kdv_orani")
                                 .arg(lineTable, key),
                             id)});
}

// An issued invoice's form: "e-Fatura" or "e-Arşiv Fatura", its number, ETTN and the text of its QR code.
void addEInvoiceVariables(Output& out, TFrm_DataModule* dm, data::Transaction* tr, const QVariant& id)
{
    // The issued invoice is looked up in the document's transaction; when none is found the
    // template gets no e-invoice variables.
    const einvoice::Issuer issuer(dm->IBDatabase, einvoice::companyFromRegistry());
    const std::optional<einvoice::Invoice> inv = issuer.load(id.toInt(), tr);
    if (!inv)
        return;
    // Any profile other than EARSIVFATURA is titled "e-Fatura".
    out.variables.insert(QStringLiteral("EFatura_Baslik"), inv->profile == QLatin1String("EARSIVFATURA")
                                                              ? QStringLiteral("e-Arşiv Fatura")
                                                              : QStringLiteral("e-Fatura"));
    out.variables.insert(QStringLiteral("EFatura_No"), inv->number);
    out.variables.insert(QStringLiteral("EFatura_ETTN"), inv->ettn);
    out.variables.insert(QStringLiteral("EFatura_Karekod"), einvoice::qrPayload(*inv));
}

Output readDocument(TFrm_DataModule_Rapor* rp, TFrm_DataModule* dm, store::DocumentTable table, const QVariant& id)
{
    const Tables t = tablesOf(dm, table);
    // The transaction is the header dataset's, the editor's own under a PrintScope, so uncommitted
    // rows of the editor are read.
    data::Transaction* tr = t.head->transaction();
    Output out;
    out.sources.append(rp->company());
    if (table == store::DocumentTable::Fatura) {
        const auto head = readHeadAndLines(out, tr, QStringLiteral("fatura"), QStringLiteral("fatura_satir"), QStringLiteral("fatura_id"), id);
        if (!head)
            return out;
        readVatSummary(out, tr, QStringLiteral("fatura_satir"), QStringLiteral("fatura_id"), id);
        // R4 lists the dispatch notes tied to this invoice.
        out.sources.append({QStringLiteral("R4"), rows(tr, QStringLiteral("select * from irsaliye where fatura_id = :ID order by id"), id)});
        // R5 is the account's balance over all its movements: debits 500 and 0 with credits 200
        // and 100 give 200.
        out.sources.append({QStringLiteral("R5"),
                            rows(tr,
                                 QStringLiteral("select sum(borc - alacak) as bakiye from cari_hareket "
                                                "where cari_id = (select cari_id from fatura where id = :ID)"),
                                 id)});
        // The report module would read these from Tbl_Fatura, which may rest on another row.
        const QVariant total = head->report::DataSource::value(0, QStringLiteral("GENEL_TOPLAM"));
        // A null total leaves out all three amount-in-words variables; otherwise the same value
        // feeds each converter.
        if (!total.isNull()) {
            const double v = total.toDouble();
            out.variables.insert(QStringLiteral("Fatura_Yazi"), amountwords::yazi(v));
            out.variables.insert(QStringLiteral("Fatura_Yazi_DVZ"), amountwords::yaziDvz(v));
            out.variables.insert(QStringLiteral("Fatura_Yazi_Doviz"), amountwords::yaziDoviz(v));
        }
        // Only an invoice carrying an e-invoice number is looked up as issued.
        if (!head->report::DataSource::value(0, QStringLiteral("EFATURA_NO")).isNull())
            addEInvoiceVariables(out, dm, tr, id);
        return out;
    }
    if (table == store::DocumentTable::Siparis) {
        // An order gets R3 only when its header was found; a missing one reaches the caller with
        // found false.
        if (readHeadAndLines(out, tr, QStringLiteral("siparis"), QStringLiteral("siparis_satir"), QStringLiteral("siparis_id"), id))
            readVatSummary(out, tr, QStringLiteral("siparis_satir"), QStringLiteral("siparis_id"), id);
        return out;
    }
    // A dispatch note has only R1 and R2, with no VAT summary.
    readHeadAndLines(out, tr, QStringLiteral("irsaliye"), QStringLiteral("irsaliye_satir"), QStringLiteral("irsaliye_id"), id);
    return out;
}

// In the document's own transaction: the flag stays when the editor saves and goes with it
// when the editor cancels a new document.
void markPrinted(TFrm_DataModule* dm, store::DocumentTable table, const QVariant& id)
{
    const Tables t = tablesOf(dm, table);
    const QString flag = QStringLiteral("YAZDIRILDI");
    // True when the header dataset is open on this very document.
    const bool shown = t.head->isOpen() && sameKey(t.head->value(QStringLiteral("ID")), id);
    // Set through the dataset and posted, so the flag joins the editor's pending changes and its
    // transaction; a flag already "True" posts nothing.
    if (shown && !t.head->isReadOnly()) {
        if (t.head->value(flag).toString() != codes::True) {
            t.head->setValue(flag, QString(codes::True));
            t.head->post();
        }
        return;
    }
    // Otherwise a direct update in the header dataset's transaction; "is distinct from" also
    // matches a null flag and skips a row already "True".
    data::Query::execute(dm->IBDatabase, t.head->transaction(),
                         QStringLiteral("update %1 set yazdirildi = 'True' where id = :ID and yazdirildi is distinct from 'True'")
                             .arg(t.table),
                         {{QStringLiteral("ID"), id}});
    // A document open for viewing shows the flag too.
    if (shown && !t.head->isEditing())
        t.head->refreshCurrent();
}

// The added '/' keeps "/app/Rapor2/x.fr3" from counting as inside "/app/Rapor"; the folder itself
// is not inside itself.
bool inside(const QString& file, const QString& folder)
{
    return file.startsWith(folder + QLatin1Char('/'));
}

QString checkedFile(const QString& path, const QString& folder, QString* error)
{
    // Empty when the folder does not exist, which the check below turns into the "Rapor klasörü"
    // error.
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QFileInfo fi(path);
    // A missing path or a directory gives the "not found" message.
    if (!fi.exists() || !fi.isFile()) {
        *error = QStringLiteral("Şablon dosyası bulunamadı: %1").arg(QDir::toNativeSeparators(path));
        return {};
    }
    // Resolved, so that neither "../" nor a link leads out of the folder.
    const QString real = fi.canonicalFilePath();
    if (root.isEmpty() || !inside(real, root)) {
        *error = QStringLiteral("Şablon dosyası programın Rapor klasöründe olmalıdır (%1): %2")
                     .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(path));
        return {};
    }
    // The resolved path, so callers open the real file and not the link or the "../" form.
    return real;
}

} // namespace

PrintScope::PrintScope(store::DocumentTable table, data::DataSet* head, data::DataSet* lines)
{
    // A null head makes tablesOf ignore the slot.
    scoped() = {head, lines, table};
}

PrintScope::~PrintScope()
{
    // Back to a null head, so printing falls back to the data module's datasets.
    scoped() = {};
}

int templatePlace(store::DocumentTable table)
{
    // Siparis and any other table get 0, which has no template rows.
    switch (table) {
    case store::DocumentTable::Fatura: return 1;
    case store::DocumentTable::Irsaliye: return 2;
    default: return 0;
    }
}

QString defaultTemplate(int place)
{
    // Place 2 gives RpF2.fr3; every other place, 0 included, gives RpF3.fr3.
    return place == 2 ? QStringLiteral("RpF2.fr3") : QStringLiteral("RpF3.fr3");
}

QString templateFolder()
{
    TFrm_DataModule_Rapor* rp = TFrm_DataModule_Rapor::instance();
    // Without the report module the folder is empty, and checkedFile then rejects every file.
    return rp ? rp->templateFolder() : QString();
}

QString keptTemplatePath(const QString& chosenFile, const QString& folder, QString* error)
{
    const QString real = checkedFile(chosenFile, folder, error);
    if (real.isEmpty())
        return {};
    // Example: folder /app/Rapor and file /app/Rapor/Fatura/A4.fr3 give "Fatura/A4.fr3".
    return QDir(QFileInfo(folder).canonicalFilePath()).relativeFilePath(real);
}

QString templateFile(const QString& keptPath, const QString& folder, QString* error)
{
    QString path = keptPath.trimmed();
    // A path kept as "Fatura\A4.fr3" becomes "Fatura/A4.fr3", so it resolves on every system.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty()) {
        *error = QStringLiteral("Şablonun dosya yolu boş.");
        return {};
    }
    // A relative path is joined to the folder; an absolute one is checked as it is.
    if (QDir::isRelativePath(path))
        path = folder + QLatin1Char('/') + path;
    return checkedFile(path, folder, error);
}

bool isAdministrator()
{
    const TFrm_DataModule_Firma* firma = TFrm_DataModule_Firma::instance();
    // Without the company module nobody is an administrator.
    return firma && firma->isAdministrator();
}

bool checkAdministrator(QWidget* parent)
{
    if (isAdministrator())
        return true;
    ui::MessageService::warning(QStringLiteral("Yetkiniz Yok !"), parent);
    return false;
}

void printDocument(store::DocumentTable table, const QVariant& id, const PrintAction& action, QWidget* parent)
{
    // Modal: the template window runs the action itself and returns when closed.
    TFrm_Sablon w(templatePlace(table), id, action, parent);
    w.exec();
}

bool printWithTemplate(store::DocumentTable table, const QVariant& id, const QString& templatePath,
                       const PrintAction& action, QWidget* parent)
{
    TFrm_DataModule_Rapor* rp = TFrm_DataModule_Rapor::instance();
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    const int place = templatePlace(table);
    // Orders have no template rows: they print with the template they are given or RpS1.fr3.
    const bool order = table == store::DocumentTable::Siparis;
    // An order passes with place 0; any other table with place 0, or a null or invalid id, is
    // refused.
    if (!rp || !dm || (place == 0 && !order) || id.isNull() || !id.isValid()) {
        ui::MessageService::warning(QStringLiteral("Yazdırılacak belge yok."), parent);
        return false;
    }
    // The designer is refused before any template is resolved or any row is read.
    if (action.kind == PrintAction::Design && !checkAdministrator(parent))
        return false;
    QString error;
    // The default template also goes through templateFile, so it too must lie in the Rapor folder.
    const QString file = templateFile(templatePath.isEmpty() ? (order ? QStringLiteral("RpS1.fr3") : defaultTemplate(place)) : templatePath, rp->templateFolder(), &error);
    if (file.isEmpty()) {
        ui::MessageService::warning(error, parent);
        return false;
    }
    // Pending edits are written before reading, so the rows read match what the editor shows.
    writePending(tablesOf(dm, table), id);
    Output out = readDocument(rp, dm, table, id);
    if (!out.found) {
        ui::MessageService::warning(QStringLiteral("Yazdırılacak belge bulunamadı."), parent);
        return false;
    }

    bool printed = false;
    // Clears the handler on every return, since it captures the local `printed` by reference and
    // would otherwise outlive it.
    struct Forget {
        report::Engine& engine;
        ~Forget() { engine.setPreviewPrintedHandler({}); }
    } forget{rp->engine()};
    // A preview counts as printed only when the user prints from it.
    rp->engine().setPreviewPrintedHandler([&printed] { printed = true; });
    rp->setOutputVariables(out.variables);
    bool ok = false;
    switch (action.kind) {
    case PrintAction::Preview: ok = rp->preview(file, out.sources, parent); break;
    case PrintAction::Print:
        ok = rp->print(file, out.sources, action.target, parent);
        // A direct print and a PDF count as printed when they succeeded; the designer never does.
        printed = ok;
        break;
    case PrintAction::Design: ok = rp->design(file, out.sources, parent); break;
    case PrintAction::Pdf:
        ok = rp->exportPdf(file, out.sources, action.target, parent);
        printed = ok;
        break;
    }
    // The flag is written only after the output, in the document's transaction.
    if (printed)
        markPrinted(dm, table, id);
    return ok;
}

} // namespace documents

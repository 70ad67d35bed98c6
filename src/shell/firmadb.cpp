/*
 * Picks an unused name for a new company database and copies the folder's empty template under it.
 * newCompanyDataName builds a timestamp name and appends numbered suffixes until taken finds no
 * clash. createCompanyDatabase checks the folder and the template, then copies, and reports each
 * failure through the result's error text.
 */
#include "shell/firmadb.h"

#include "data/database.h"
#include "store/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace shell {

namespace {

bool taken(const QString& name, const QStringList& files, const QStringList& usedNames)
{
    // Files in the folder are matched with the extension in any letter case, while usedNames holds
    // bare names.
    const QString file = name + QStringLiteral(".fdb");
    for (const QString& f : files) {
        if (f.compare(file, Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const QString& u : usedNames) {
        if (u.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QString newCompanyDataName(const QString& folder, const QDateTime& now, const QStringList& usedNames)
{
    const QString base = now.toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss"));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QString name = base;
    // Suffixes start at 2. With base B, if B.fdb exists and B_2 is in usedNames, the result is
    // B_3.
    for (int n = 2; taken(name, files, usedNames); ++n)
        name = base + u'_' + QString::number(n);
    return name;
}

CompanyDatabase createCompanyDatabase(const QString& folder, const QStringList& usedNames, const QDateTime& now)
{
    CompanyDatabase result;
    const QString source = store::templatePath(folder);
    // A local folder is required. Nothing is created until both checks pass.
    if (folder.isEmpty() || data::Database::isRemotePath(source)) {
        result.error = QStringLiteral("Veri tabanı klasörü bu bilgisayarda değil: %1").arg(folder);
        return result;
    }
    if (!QFileInfo(source).isFile()) {
        result.error = QStringLiteral("Boş şirket veri tabanı bulunamadı: %1").arg(QDir::toNativeSeparators(source));
        return result;
    }
    result.name = newCompanyDataName(folder, now, usedNames);
    result.path = store::companyPath(folder, result.name);
    QFile in(source);
    // QFile::copy never replaces an existing file.
    if (!in.copy(result.path)) {
        result.error = QStringLiteral("%1 dosyası %2 olarak kopyalanamadı: %3")
                           .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(result.path), in.errorString());
        return result;
    }
    QFile::setPermissions(result.path, QFile::ReadOwner | QFile::WriteOwner);
    result.ok = true;
    return result;
}

} // namespace shell

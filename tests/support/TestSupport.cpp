#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace testsupport {

QString sourceDir() { return QStringLiteral(SELKO_SOURCE_DIR); }
QString binaryDir() { return QStringLiteral(SELKO_BINARY_DIR); }
QString templateDatabase() { return QStringLiteral(SELKO_TEMPLATE_DB); }

TempDatabase::TempDatabase()
    : m_dir(QDir::tempPath() + "/selko-test-db-XXXXXX")
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    m_path = m_dir.filePath("DADOS.FDB");
    if (!QFile::copy(templateDatabase(), m_path))
        throw std::runtime_error(("cannot copy the delivered database from " + templateDatabase()).toStdString());
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
}

#ifdef SELKO_HAS_DB
std::unique_ptr<db::Database> TempDatabase::connect() const
{
    auto database = std::make_unique<db::Database>();
    database->open(m_path);
    return database;
}
#endif

} // namespace testsupport

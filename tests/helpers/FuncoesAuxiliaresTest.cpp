#include "QtPrinters.h"
#include "calc/untFuncoes.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <grp.h>

#include <sys/stat.h>
#include <unistd.h>

TEST(CalculaIdade, WholeYearsWithTheBirthdayCompleted)
{
    struct Case {
        QDate nascimento, referencia;
        int idade;
    };
    const QDate b(2000, 6, 15);
    const Case cases[] = {
        {b, QDate(2010, 6, 14), 9},
        {b, QDate(2010, 6, 15), 10},
        {b, QDate(2010, 5, 16), 9},
        {b, QDate(2010, 7, 1), 10},
        {b, QDate(2000, 6, 15), 0},
        {b, QDate(2000, 6, 14), -1}, // before the birth: negative
        {b, QDate(1999, 6, 14), -2},
        // 29 February: a year older on 1 March of a common year.
        {QDate(2000, 2, 29), QDate(2001, 2, 28), 0},
        {QDate(2000, 2, 29), QDate(2001, 3, 1), 1},
        {QDate(2000, 2, 29), QDate(2003, 2, 28), 2},
        {QDate(2000, 2, 29), QDate(2004, 2, 28), 3},
        {QDate(2000, 2, 29), QDate(2004, 2, 29), 4},
        {QDate(1950, 12, 31), QDate(2024, 1, 1), 73},
        // No birth date.
        {QDate(), QDate(2024, 1, 1), 0},
        {QDate(1899, 12, 30), QDate(2024, 1, 1), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalculaIdade(c.nascimento, c.referencia), c.idade)
            << c.nascimento.toString().toStdString() << " -> " << c.referencia.toString().toStdString();
}

TEST(PrimeirasMaiusculas, FirstLetterOfEachWordOnlyPlainLetters)
{
    const std::pair<const char*, const char*> cases[] = {
        {"maria da silva", "Maria Da Silva"},
        {"  ana", "  Ana"},
        {"ágata", "ágata"},
        {"aBC dEF", "ABC DEF"},
        {"", ""},
        {"joão-paulo", "João-paulo"},
        {"a\tb", "A\tb"},
        {"dinheiro  cartão", "Dinheiro  Cartão"},
        {"1a via", "1a Via"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(PrimeirasMaiusculas(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}
} // namespace

TEST(TestaGravacao, NeverChangesAnExistingFile)
{
    QTemporaryDir dir;
    const QString pasta = dir.path() + "/";
    // A missing file: created and removed again.
    EXPECT_TRUE(TestaGravacao(pasta, "DADOS.FDB"));
    EXPECT_FALSE(QFileInfo::exists(pasta + "DADOS.FDB"));

    // An existing file: kept byte for byte, size and time stamps too.
    const QString existente = pasta + "SelkoBK.ZIP";
    {
        QFile f(existente);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("conteudo que nao pode mudar\0\1\2", 31));
    }
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(existente).constData(), &before), 0);
    const QByteArray bytes = readAll(existente);
    ::usleep(20000);
    EXPECT_TRUE(TestaGravacao(pasta, "SelkoBK.ZIP"));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(existente).constData(), &after), 0);
    EXPECT_EQ(readAll(existente), bytes);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    // The two texts are joined as they are: "Dados" + "BK.ZIP" is the file
    // DadosBK.ZIP of the parent folder, not BK.ZIP inside Dados.
    EXPECT_TRUE(TestaGravacao(dir.path() + "/Dados", "BK.ZIP"));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/DadosBK.ZIP"));
    EXPECT_FALSE(TestaGravacao(dir.path() + "/Dados/", "BK.ZIP")); // that folder does not exist
}

TEST(TestaGravacao, FalseWhereNothingCanBeWritten)
{
    QTemporaryDir dir;
    // Under a file, in a folder of the kernel's, on a folder's name.
    QFile f(dir.filePath("arquivo"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(TestaGravacao(dir.filePath("arquivo") + "/", "x"));
    EXPECT_FALSE(TestaGravacao("/proc/", "selko-teste"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("pasta"));
    EXPECT_FALSE(TestaGravacao(dir.path() + "/", "pasta"));
    EXPECT_FALSE(TestaGravacao("", ""));
}

namespace {

// Runs the check as an ordinary user: permissions do not bind the
// administrator, and the tests run as root in CI. As root the check runs in
// a child process that has become the unprivileged user "nobody" (65534);
// nullopt when that child could not drop its rights.
std::optional<bool> comoUsuarioComum(const std::function<bool()>& verificacao)
{
    if (::geteuid() != 0)
        return verificacao();
    const pid_t filho = ::fork();
    if (filho == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        ::_exit(verificacao() ? 1 : 0);
    }
    int estado = 0;
    if (filho < 0 || ::waitpid(filho, &estado, 0) != filho || !WIFEXITED(estado) || WEXITSTATUS(estado) == 2)
        return std::nullopt;
    return WEXITSTATUS(estado) == 1;
}

} // namespace

TEST(TestaGravacao, FalseWhereTheUserMayNotWrite)
{
    QTemporaryDir dir;
    auto modo = [](const QString& caminho, mode_t m) { ASSERT_EQ(::chmod(QFile::encodeName(caminho).constData(), m), 0); };
    modo(dir.path(), 0711); // the ordinary user may pass through, not list or write
    ASSERT_TRUE(QDir(dir.path()).mkdir("somenteLeitura"));
    modo(dir.filePath("somenteLeitura"), 0555);
    ASSERT_TRUE(QDir(dir.path()).mkdir("aberta"));
    modo(dir.filePath("aberta"), 0777);
    {
        QFile f(dir.filePath("aberta/alheio.ZIP")); // another user's file, readable only
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    modo(dir.filePath("aberta/alheio.ZIP"), 0444);

    struct Caso {
        const char* nome;
        QString pasta;
        const char* arquivo;
        bool esperado;
    };
    const Caso casos[] = {
        {"a folder it may write", dir.filePath("aberta") + "/", "BK.ZIP", true},
        {"a read-only folder", dir.filePath("somenteLeitura") + "/", "BK.ZIP", false},
        {"a file it may not write", dir.filePath("aberta") + "/", "alheio.ZIP", false},
    };
    for (const Caso& c : casos) {
        const std::optional<bool> r = comoUsuarioComum([&] { return TestaGravacao(c.pasta, c.arquivo); });
        ASSERT_TRUE(r.has_value()) << c.nome << ": the check could not run as an ordinary user";
        EXPECT_EQ(*r, c.esperado) << c.nome;
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("aberta/BK.ZIP")));
}

TEST(LeValorChave, MissingKeyOrValueIsEmptyAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("registro.ini");
    settings::setRegistryFile(file);
    EXPECT_EQ(LeValorChave("SOFTWARE\\Selko\\Selko10", "CaminhoBD"), "");
    EXPECT_FALSE(QFileInfo::exists(file));

    GravaValorChave("SOFTWARE\\Outro", true, "X", "1");
    EXPECT_EQ(LeValorChave("SOFTWARE\\Selko\\Selko10", "CaminhoBD"), "");
    EXPECT_FALSE(settings::keyExists("SOFTWARE\\Selko\\Selko10"));
    settings::setRegistryFile(QString());
}

TEST(GravaValorChave, CreatesTheWholePathAndReplacesTheValue)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("registro.ini");
    settings::setRegistryFile(file);
    const QString chave = "SOFTWARE\\Selko\\Selko10";
    GravaValorChave(chave, true, "CaminhoBD", "/home/ana/Selko/DADOS.FDB");
    EXPECT_EQ(LeValorChave(chave, "CaminhoBD"), "/home/ana/Selko/DADOS.FDB");
    GravaValorChave(chave, true, "CaminhoBD", "servidor:/dados/DADOS.FDB");
    GravaValorChave(chave, true, "Servidor", QString::fromUtf8("127.0.0.1:/srv/Clínica/DADOS.FDB"));
    EXPECT_EQ(LeValorChave(chave, "CaminhoBD"), "servidor:/dados/DADOS.FDB");
    EXPECT_EQ(LeValorChave(chave, "Servidor"), QString::fromUtf8("127.0.0.1:/srv/Clínica/DADOS.FDB"));

    // The key path kept as given, one level per backslash.
    QSettings ini(file, QSettings::IniFormat);
    EXPECT_EQ(ini.value("SOFTWARE/Selko/Selko10/CaminhoBD").toString(), "servidor:/dados/DADOS.FDB");
    EXPECT_EQ(ini.childGroups(), QStringList{"SOFTWARE"});

    // Without Criar a missing key is an error for the caller.
    EXPECT_THROW(GravaValorChave("SOFTWARE\\Nada", false, "X", "1"), settings::Error);
    EXPECT_NO_THROW(GravaValorChave(chave, false, "CaminhoBD", "outro"));
    EXPECT_EQ(LeValorChave(chave, "CaminhoBD"), "outro");

    // A store that cannot be written: the error reaches the caller, and
    // nothing is reported as kept.
    QDir(dir.path()).mkdir("bloqueado.ini");
    settings::setRegistryFile(dir.filePath("bloqueado.ini"));
    try {
        GravaValorChave(chave, true, "CaminhoBD", "x");
        FAIL() << "no error";
    } catch (const settings::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("Não foi possível gravar as configurações")));
    }
    EXPECT_EQ(LeValorChave(chave, "CaminhoBD"), "");
    settings::setRegistryFile(QString());
}

TEST(PastaTemporaria, APrivateFolderOfTheUser)
{
    QTemporaryDir cache;
    const QByteArray old = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    const QString pasta = PastaTemporaria();
    ASSERT_FALSE(pasta.isEmpty());
    EXPECT_TRUE(pasta.endsWith("/"));
    EXPECT_TRUE(pasta.startsWith(cache.path() + "/"));
    EXPECT_TRUE(QFileInfo(pasta).isDir());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(pasta).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    // A folder left open to others is closed again.
    ::chmod(QFile::encodeName(pasta).constData(), 0755);
    EXPECT_EQ(PastaTemporaria(), pasta);
    ASSERT_EQ(::stat(QFile::encodeName(pasta).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A file of that name cannot be made into the folder: no folder then.
    QDir(pasta).removeRecursively();
    QFile squat(pasta.chopped(1));
    ASSERT_TRUE(squat.open(QIODevice::WriteOnly));
    squat.close();
    EXPECT_EQ(PastaTemporaria(), "");
    qputenv("XDG_CACHE_HOME", old);
    if (old.isEmpty())
        qunsetenv("XDG_CACHE_HOME");
}

TEST(NomeComputador, IsTheHostName)
{
    EXPECT_FALSE(NomeComputador().isEmpty());
    EXPECT_EQ(NomeComputador(), QSysInfo::machineHostName());
}

namespace {

QImage blank()
{
    QImage img(200, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// What the cell should look like: the text drawn at (x, y), clipped.
QImage expected(const QRect& cell, int x, int y, const QString& text, const QFont& font, const QBrush& fill = {})
{
    QImage img = blank();
    QPainter p(&img);
    p.setFont(font);
    if (fill.style() != Qt::NoBrush)
        p.fillRect(cell, fill);
    p.setClipRect(cell);
    p.drawText(QPoint(x, y + p.fontMetrics().ascent()), text);
    return img;
}

QImage drawn(const QRect& cell, int alinhamento, const QString& text, const QFont& font, const QBrush& fill = {})
{
    QImage img = blank();
    QPainter p(&img);
    p.setFont(font);
    p.setBrush(fill);
    EscreveTextoCelula(p, cell, alinhamento, text);
    return img;
}

} // namespace

TEST(EscreveTextoCelula, LeftRightCentredWithHalfAnXOfMargin)
{
    QFont font("Liberation Sans", 10);
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter measure(&probe);
    measure.setFont(font);
    const QFontMetrics fm = measure.fontMetrics();
    measure.end();

    const QRect cell(20, 10, 120, 24); // Left 20, Top 10, Right 140, Bottom 34
    const QString text = "12,50";
    const int w = fm.horizontalAdvance(text), h = fm.height(), m = fm.horizontalAdvance("X") / 2;
    const int y = (10 + 34 - h) / 2;
    EXPECT_TRUE(drawn(cell, 0, text, font) == expected(cell, 20 + m, y, text, font));
    EXPECT_TRUE(drawn(cell, 1, text, font) == expected(cell, 140 - w - m, y, text, font));
    EXPECT_TRUE(drawn(cell, 2, text, font) == expected(cell, (20 + 140 - w) / 2, y, text, font));
    EXPECT_FALSE(drawn(cell, 0, text, font) == drawn(cell, 1, text, font));

    // Wider than the cell, centred: starts left of the cell, clipped on both sides.
    const QString wide = "UM TEXTO MUITO MAIS LARGO QUE A CELULA";
    const int ww = fm.horizontalAdvance(wide);
    ASSERT_GT(ww, 120);
    EXPECT_LT((20 + 140 - ww) / 2, 20);
    EXPECT_TRUE(drawn(cell, 2, wide, font) == expected(cell, (20 + 140 - ww) / 2, y, wide, font));

    // The painter's brush fills the cell first (navy rows of the grid).
    EXPECT_TRUE(drawn(cell, 2, text, font, QColor(0, 0, 128)) == expected(cell, (20 + 140 - w) / 2, y, text, font, QColor(0, 0, 128)));

    // Any other alignment draws nothing.
    EXPECT_TRUE(drawn(cell, 3, text, font, QColor(0, 0, 128)) == blank());
    EXPECT_TRUE(drawn(cell, -1, text, font) == blank());
}

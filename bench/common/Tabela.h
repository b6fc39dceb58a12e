#pragma once
// One row of the benchmark table that bench/run prints: what was measured,
// on which data, the min / median / max of its samples, the floor (the same
// work done the plainest way: the statement fetched directly, gzip on the
// same file), the ratio of the median to the floor, and the target with
// whether it was met. Rows are "|"-separated lines starting with "ROW|".

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

struct Amostras {
    std::vector<double> v;
    void junta(double x) { v.push_back(x); }
    bool vazia() const { return v.empty(); }
    double min() const { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
    double max() const { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
    double mediana() const
    {
        if (v.empty())
            return 0;
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
    }
};

// Milliseconds shown with a precision that fits their size.
inline QString ms(double v)
{
    if (v >= 1000)
        return QString::number(v / 1000.0, 'f', 2) + " s";
    if (v >= 10)
        return QString::number(v, 'f', 0) + " ms";
    return QString::number(v, 'f', 2) + " ms";
}

// path | data | min / median / max (n) | floor | ratio | target | met
inline void linha(const QString& caminho, const QString& dados, const Amostras& a, const QString& unidade,
                  double piso, const QString& descricaoPiso, const QString& alvo, int cumpriu /* 1, 0, -1: none */)
{
    auto fmt = [&](double x) { return unidade == "ms" ? ms(x) : QString::number(x, 'f', x < 10 ? 2 : 0) + " " + unidade; };
    const QString medido = a.vazia() ? QStringLiteral("-")
                                     : QStringLiteral("%1 / %2 / %3 (%4)").arg(fmt(a.min()), fmt(a.mediana()), fmt(a.max()))
                                           .arg(a.v.size());
    const QString pisoTexto = piso > 0 ? fmt(piso) + (descricaoPiso.isEmpty() ? QString() : " (" + descricaoPiso + ")")
                                       : QStringLiteral("-");
    const QString razao = piso > 0 && !a.vazia() ? QString::number(a.mediana() / piso, 'f', 2) + "x" : QStringLiteral("-");
    const QString feito = cumpriu < 0 ? QString() : cumpriu ? QStringLiteral("met") : QStringLiteral("NOT MET");
    std::printf("ROW|%s|%s|%s|%s|%s|%s|%s\n", qPrintable(caminho), qPrintable(dados), qPrintable(medido),
                qPrintable(pisoTexto), qPrintable(razao), qPrintable(alvo), qPrintable(feito));
    std::fflush(stdout);
}

// Resident memory of this process in KB: now, and the peak since it started.
inline long memoriaKb(const char* campo = "VmRSS:")
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(campo))
            return l.mid(int(qstrlen(campo))).trimmed().split(' ').first().toLong();
    return 0;
}

} // namespace bench

/*
 * Lays a report design out into a Document of pages and page items. Report::prepare runs one or
 * more Engine passes, and each pass walks every report page's body: plain bands, data bands with
 * groups, details and aggregates, sub-reports and cross-tabs, all printed into the current Column
 * that m_col points at. A band is first laid out into a BandOut whose items are relative to the
 * band. place() then puts it into the column, starting new pages or cutting the band where no
 * picture, chart or text line straddles the cut. Headers marked to repeat are kept as closures in
 * m_reprints, which startPage replays, and aggregates live in m_aggs by upper-case name, with one
 * accumulator per group level and one per page.
 */
#include "platform/report/Engine.h"

#include "platform/report/TextLayout.h"

#include <QChart>
#include <QDebug>
#include <QHash>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace report {

namespace {

// Tolerance for comparing positions and heights, so rounding alone neither sends a band to the
// next page nor marks a text as clipped.
constexpr double kEps = 0.01; // mm
// A private-use code point: evaluate writes it for each waiting [TotalPages], the first print
// removes it, and printTotals replaces it with the final count.
constexpr QChar kTotalMark{char16_t(0xE000)}; // where [TotalPages] goes in a text that waits for it
// Bottom of a sub-report's column, so its body never runs out of room.
constexpr double kInfinite = 1e9;

// A null key matches only another null; otherwise QVariant's own equality decides, which compares
// numbers of different types by value.
bool sameKey(const QVariant& a, const QVariant& b)
{
    if (a.isNull() != b.isNull())
        return false;
    return a == b;
}

// Strict order with nulls first: lessKey(null, 5) is true, lessKey(5, null) and lessKey(null,
// null) are false. Values QVariant cannot order, such as a date against a text, are compared by
// the texts toText gives them.
bool lessKey(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Unordered)
        return toText(a) < toText(b);
    return o == QPartialOrdering::Less;
}

// The distinct keys met so far, numbered in the order met. Dates, texts and
// numbers are found through a hash of what makes two keys the same for
// sameKey (dates by their day, numbers by value whatever their type); keys
// of other kinds are compared one by one, as each key is with them.
class KeyList {
public:
    // Returns the key's index in keys, adding it at the end when new, so indices follow first
    // appearance: "b", "a", "b" give 0, 1, 0.
    int indexOf(const QVariant& key)
    {
        switch (kindOf(key)) {
        case Kind::Text: return hashed(m_texts, key.toString(), key);
        case Kind::Date: return hashed(m_dates, key.toDate().toJulianDay(), key);
        case Kind::Number: {
            // Ints and doubles share one hash, so 3 and 3.0 get the same index. NaN is made one
            // NaN and -0 is made 0 because the hash compares bits, and in both cases equal keys
            // have different bits.
            const double v = key.toDouble();
            // one NaN for them all; 0 and -0 are the same number
            return hashed(m_numbers, std::isnan(v) ? std::numeric_limits<double>::quiet_NaN() : v == 0 ? 0.0 : v, key);
        }
        // Nulls, huge integers and other types fall through to a linear scan with sameKey over
        // every key, the hashed ones included.
        case Kind::Other: break;
        }
        const auto it = std::find_if(keys.begin(), keys.end(), [&](const QVariant& k) { return sameKey(k, key); });
        if (it != keys.end())
            return int(it - keys.begin());
        // Remembers where scanned keys sit, so hashed() can match a later key of a hashed kind
        // against them before adding it.
        m_others.push_back(int(keys.size()));
        keys.push_back(key);
        return int(keys.size()) - 1;
    }
    // Distinct keys in order of first appearance; each index returned by indexOf points into this
    // vector.
    std::vector<QVariant> keys;

private:
    enum class Kind { Text, Date, Number, Other };
    // An integer beyond 2^53 is Other, because as doubles distinct values would merge: 2^53 + 1
    // converts to the same double as 2^53.
    static Kind kindOf(const QVariant& k)
    {
        if (k.isNull())
            return Kind::Other;
        switch (k.typeId()) {
        case QMetaType::QString:
            return Kind::Text;
        case QMetaType::QDate:
            return Kind::Date;
        case QMetaType::Double:
            return Kind::Number;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: {
            constexpr double kExact = 9007199254740992.0; // 2^53: whole numbers up to it are exact as doubles
            return std::abs(k.toDouble()) > kExact ? Kind::Other : Kind::Number;
        }
        default:
            return Kind::Other;
        }
    }
    // A NaN is found by its bits: the hash compares keys with ==.
    struct NumberKey {
        double v;
        // With -0 and NaN already folded, bit equality agrees with numeric equality for every
        // value that reaches the hash.
        bool operator==(const NumberKey& o) const { return std::bit_cast<quint64>(v) == std::bit_cast<quint64>(o.v); }
        friend size_t qHash(const NumberKey& k, size_t seed = 0) { return qHash(std::bit_cast<quint64>(k.v), seed); }
    };
    // On a hash miss the scanned keys are checked first, and a match there is returned without
    // entering the hash. Only a key new to both is inserted, with index keys.size().
    template <class K, class V>
    int hashed(QHash<K, int>& hash, const V& h, const QVariant& key)
    {
        const K k{h};
        if (const auto it = hash.constFind(k); it != hash.cend())
            return it.value();
        for (const int i : m_others)
            if (sameKey(keys[size_t(i)], key))
                return i;
        hash.insert(k, int(keys.size()));
        keys.push_back(key);
        return int(keys.size()) - 1;
    }
    QHash<QString, int> m_texts;
    QHash<qint64, int> m_dates;
    QHash<NumberKey, int> m_numbers;
    std::vector<int> m_others;
};

// A cross-tab's text laid out in one of its styles and sizes.
struct LaidCell {
    QString text;
    // Compared by address, so two style objects with equal contents are different keys.
    const void* style;
    double width, height;
    bool operator==(const LaidCell& o) const
    {
        return style == o.style && width == o.width && height == o.height && text == o.text;
    }
};

// Hashes the same four fields that operator== compares, so equal keys hash equally.
size_t qHash(const LaidCell& k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.style, k.width, k.height);
}

} // namespace

// ---------------------------------------------------------------------------
// Template tokens

struct Text::Token {
    // Which value a bracket stands for, or Literal for plain text between brackets.
    enum class Kind { Literal, Page, TotalPages, Date, Time, Line, Name, Field };
    Kind kind = Kind::Literal;
    QString text;   // literal text, or the name
    // For Field tokens, source and field hold the trimmed parts before and after the first dot.
    QString source; // for Field
    QString field;
};

namespace {

// Splits a template into literal runs and bracketed tokens: "Page [Page#] of [TotalPages]" becomes
// Literal "Page ", Page, Literal " of ", TotalPages. Bracket names are trimmed and matched without
// case. The shared pointer lets a Text keep its tokens after the first parse.
std::shared_ptr<const std::vector<Text::Token>> parseTemplate(const QString& t)
{
    using Token = Text::Token;
    auto tokens = std::make_shared<std::vector<Token>>();
    QString literal;
    // Adjacent characters collect in literal and become one token when a bracket starts or the
    // text ends.
    auto flush = [&] {
        if (!literal.isEmpty()) {
            tokens->push_back(Token{Token::Kind::Literal, literal, {}, {}});
            literal.clear();
        }
    };
    int i = 0;
    while (i < t.size()) {
        const QChar c = t[i];
        // "[[" is an escaped "[" and does not open a bracket; a "]" outside brackets stays literal
        // as it is.
        if (c == QLatin1Char('[') && i + 1 < t.size() && t[i + 1] == QLatin1Char('[')) {
            literal += QLatin1Char('[');
            i += 2;
            continue;
        }
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // The first "]" closes the bracket. Without one, the "[" and everything after it stay
        // literal text.
        const int close = t.indexOf(QLatin1Char(']'), i + 1);
        if (close < 0) {
            literal += t.mid(i);
            break;
        }
        QString inner = t.mid(i + 1, close - i - 1).trimmed();
        i = close + 1;
        flush();
        Token tok;
        const QString key = inner.toLower();
        if (key == QLatin1String("page") || key == QLatin1String("page#"))
            tok.kind = Token::Kind::Page;
        else if (key == QLatin1String("totalpages") || key == QLatin1String("totalpages#"))
            tok.kind = Token::Kind::TotalPages;
        else if (key == QLatin1String("date"))
            tok.kind = Token::Kind::Date;
        else if (key == QLatin1String("time"))
            tok.kind = Token::Kind::Time;
        else if (key == QLatin1String("line") || key == QLatin1String("line#"))
            tok.kind = Token::Kind::Line;
        else {
            // Quotes are dropped, so ["Orders"."Total"] reads like [Orders.Total].
            inner.remove(QLatin1Char('"'));
            const int dot = inner.indexOf(QLatin1Char('.'));
            // A dot at position 0 gives a Name rather than a Field with an empty source.
            if (dot > 0) {
                tok.kind = Token::Kind::Field;
                tok.source = inner.left(dot).trimmed();
                tok.field = inner.mid(dot + 1).trimmed();
            } else {
                tok.kind = Token::Kind::Name;
            }
            // The whole cleaned name is kept: it is looked up as a variable or a field name and
            // shown in warnings.
            tok.text = inner;
        }
        tokens->push_back(std::move(tok));
    }
    flush();
    return tokens;
}

} // namespace

// ---------------------------------------------------------------------------
// Context

int Context::page() const
{
    // Counts the pages of the whole document so far, across all report page designs, never less
    // than 1.
    return std::max(1, m_engine->m_doc.pageCount());
}

int Context::totalPages() const
{
    // Asking marks the engine, which makes countingOnly true in Auto mode and makes prepare run
    // another pass; m_knownTotal is 0 during the first pass.
    m_engine->m_askedTotal = true;
    return m_engine->m_knownTotal;
}

QDateTime Context::printDateTime() const
{
    return m_engine->m_clock;
}

int Context::line() const
{
    // Line number of the innermost row in scope, 0 outside any data band.
    return m_scope->rows.empty() ? 0 : m_scope->rows.back().line;
}

int Context::row() const
{
    return m_scope->rows.empty() ? -1 : m_scope->rows.back().row;
}

QVariant Context::value(const QString& field) const
{
    // Searches from the innermost row outwards; a row without a source, as in a data band that
    // only counts, is skipped. Gives an empty value when no source in scope has the field.
    for (auto it = m_scope->rows.rbegin(); it != m_scope->rows.rend(); ++it) {
        if (!it->source)
            continue;
        const int column = it->source->fieldIndex(field);
        if (column >= 0)
            return it->source->value(it->row, column);
    }
    return {};
}

QVariant Context::value(const QString& sourceName, const QString& field) const
{
    const DataSource* src = m_engine->m_report.source(sourceName);
    if (!src)
        return {};
    // When the named source is not being iterated in this scope, row 0 is read, e.g. a title
    // showing a source's first row.
    int row = 0;
    for (auto it = m_scope->rows.rbegin(); it != m_scope->rows.rend(); ++it) {
        if (it->source == src) {
            row = it->row;
            break;
        }
    }
    if (!src->hasRow(row))
        return {};
    return src->value(row, field);
}

QVariant Context::variable(const QString& name) const
{
    return m_engine->m_report.variable(name);
}

QVariant Context::aggregate(const QString& name) const
{
    return m_engine->aggregateValue(name, *m_scope);
}

const DataSource* Context::source(const QString& name) const
{
    return m_engine->m_report.source(name);
}

const Report& Context::report() const
{
    return m_engine->m_report;
}

// ---------------------------------------------------------------------------
// Aggregates

void Engine::Acc::add(const QVariant& v, AggregateKind kind)
{
    // count grows for every value, nulls included. sum and n take only values that convert to a
    // double, and min and max compare across types with lessKey.
    ++count;
    if (kind == AggregateKind::Count || !v.isValid() || v.isNull())
        return;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok) {
        sum += d;
        ++n;
    }
    if (!min.isValid() || lessKey(v, min))
        min = v;
    if (!max.isValid() || lessKey(max, v))
        max = v;
}

QVariant Engine::Acc::value(AggregateKind kind) const
{
    switch (kind) {
    case AggregateKind::Sum: return sum;
    case AggregateKind::Count: return count;
    // An average over no numeric values is 0.0 rather than a division by zero.
    case AggregateKind::Avg: return n ? QVariant(sum / double(n)) : QVariant(0.0);
    case AggregateKind::Min: return min;
    case AggregateKind::Max: return max;
    }
    return {};
}

// Called each time runData starts, so a detail band's totals restart for every master row.
void Engine::resetAggregates(const DataBand& db)
{
    for (const Aggregate& a : db.aggregates) {
        // Names are case-insensitive, and a band whose aggregate has an existing name takes over
        // that entry.
        AggState& st = m_aggs[a.name.toUpper()];
        st.def = &a;
        st.owner = &db;
        // Level 0 holds the whole band and level g+1 holds group g, so a band with two groups gets
        // three accumulators.
        st.levels.assign(db.groups.size() + 1, Acc{});
    }
}

// Evaluates each aggregate once per row in the row's scope and adds the value to every level. The
// values are returned so accumulatePage can add them after the row has landed on its page.
std::vector<QVariant> Engine::accumulate(const DataBand& db, const Scope& s)
{
    std::vector<QVariant> values;
    values.reserve(db.aggregates.size());
    for (const Aggregate& a : db.aggregates) {
        AggState& st = m_aggs[a.name.toUpper()];
        // An aggregate without a value function adds a null, which raises only count.
        const QVariant v = a.value ? a.value(ctx(s)) : QVariant();
        for (Acc& acc : st.levels)
            acc.add(v, a.kind);
        values.push_back(v);
    }
    return values;
}

// Pairs values with the band's aggregates by position, stopping at the shorter of the two.
void Engine::accumulatePage(const DataBand& db, const std::vector<QVariant>& values)
{
    for (size_t i = 0; i < db.aggregates.size() && i < values.size(); ++i) {
        const Aggregate& a = db.aggregates[i];
        m_aggs[a.name.toUpper()].page.add(values[i], a.kind);
    }
}

// Page bands read the page accumulator. The owning data band's own bands read their level: 0 for
// the whole band, g+1 for group g. A level out of range reads the last level, which is the
// innermost group, or the whole band when there are no groups. Any other band reads level 0, the
// grand total.
QVariant Engine::aggregateValue(const QString& name, const Scope& s) const
{
    auto it = m_aggs.find(name.toUpper());
    if (it == m_aggs.end())
        return {};
    const AggState& st = it->second;
    const AggregateKind kind = st.def->kind;
    if (s.pageBand)
        return st.page.value(kind);
    if (st.levels.empty())
        return Acc{}.value(kind);
    if (s.dataBand == st.owner) {
        if (s.aggLevel < 0 || s.aggLevel >= int(st.levels.size()))
            return st.levels.back().value(kind);
        return st.levels[size_t(s.aggLevel)].value(kind);
    }
    return st.levels.front().value(kind);
}

// ---------------------------------------------------------------------------

Engine::Engine(const Report& report, const QDateTime& clock, int knownTotalPages, Document& into)
    : m_report(report), m_clock(clock), m_knownTotal(knownTotalPages), m_doc(into)
{
}

// True for a pass that only counts pages. In Auto mode it turns true from the first [TotalPages]
// asked for and stays so for the rest of the pass, since m_askedTotal is never reset.
bool Engine::countingOnly() const
{
    if (m_knownTotal != 0)
        return false;
    return m_report.m_passes == Report::Passes::Two || (m_report.m_passes == Report::Passes::Auto && m_askedTotal);
}

// m_knownTotal == 0 limits waiting to the first pass. A waiting text does not ask for the total,
// so it alone never makes the pass counting-only or needs a second pass.
bool Engine::canWaitForTotal(const Text& text, const Scope& scope) const
{
    // Only where the count cannot change the layout: a box that keeps its
    // size, in a band that never breaks, its text from the template alone.
    return scope.pageBand && m_knownTotal == 0 && m_report.m_passes == Report::Passes::Auto && !text.textFn
           && !text.beforePrint && text.stretch == Stretch::Fixed;
}

// After the last page, each waiting text is laid out again with its marks replaced by the final
// count, in a Fixed box of the recorded size, and it replaces the item printed without the count.
// For example, a footer that printed "Page 3 of " on the third of twelve pages becomes "Page 3 of
// 12".
void Engine::printTotals()
{
    const QString total = QString::number(m_doc.pageCount());
    for (const PendingAt& at : m_pendingAt) {
        const Pending& p = m_pending[at.pending];
        // p.text was stored before the mark was removed, so it still shows where the count goes.
        Item item = textItem(QString(p.text).replace(kTotalMark, total), p.style,
                             QRectF(0, 0, at.rect.width(), at.rect.height()), Stretch::Fixed, p.html);
        item.name = p.name;
        item.translate(at.rect.x(), at.rect.y());
        m_doc.pages.setItem(at.page, at.item, std::move(item));
    }
    m_pendingAt.clear();
    m_pending.clear();
}

void Engine::pageDone()
{
    // Only when a page is done is the final page rect of each waiting item known; a counting pass
    // keeps no page, so there is nothing to record.
    if (!m_pending.empty() && !countingOnly()) {
        std::vector<Item>& items = m_doc.pages.back().items;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].pendingTotal >= 0) {
                // pendingTotal is cleared once recorded, so the same item is never recorded twice.
                m_pendingAt.push_back(PendingAt{m_doc.pages.size() - 1, i, size_t(items[i].pendingTotal), items[i].rect});
                items[i].pendingTotal = -1;
            }
        }
    }
    // The callback sees each finished page; returning false cancels the preparation, and prepare
    // then empties the document.
    if (m_report.m_onPage && !countingOnly() && !m_report.m_onPage(m_doc))
        throw PreparationCancelled();
}

void Engine::run()
{
    // Each run starts from an empty document, so a later pass replaces the earlier pass's pages.
    m_doc = Document{};
    m_doc.name = m_report.name();
    m_doc.pages.setPagesKeptInMemory(m_report.m_pagesKeptInMemory);
    for (const auto& rp : m_report.m_pages) {
        m_rp = rp.get();
        // Each page design counts its own pages for the title and header rules, and starts without
        // reprints.
        m_pagesOfDesign = 0;
        m_reprints.clear();
        startPage();
        Scope base;
        runBody(rp->body(), base);
        if (rp->m_summary) {
            Scope s;
            // The summary reads aggregates at level 0, the whole-band totals.
            s.aggLevel = 0;
            printBand(*rp->m_summary, s);
        }
        endPage(true);
    }
    if (!m_doc.pages.empty()) {
        std::vector<Item>& last = m_doc.pages.back().items;
        // The last page goes through the same closing as the pages that startPage closes: emptied
        // in a counting pass, then handed to pageDone.
        if (countingOnly())
            last.clear();
        last.shrink_to_fit();
        pageDone();
        if (!countingOnly())
            printTotals();
        m_doc.pages.finish();
    }
}

// ---------------------------------------------------------------------------
// Pages

void Engine::startPage()
{
    // Closes the previous page, adds a new one and resets the page column, whose body runs from
    // the top margin down to the room kept for the page footer.
    const ReportPage& rp = *m_rp;
    if (!m_doc.pages.empty()) {
        // Items are shrunk to size in either case; only a counting pass drops them.
        std::vector<Item>& done = m_doc.pages.back().items;
        if (countingOnly()) {
            // A pass that only counts the pages keeps none of them: a long
            // report would otherwise be held twice while the next pass runs.
            done.clear();
        }
        done.shrink_to_fit();
        pageDone();
    }
    Page page;
    page.pageSize = rp.pageSize;
    page.orientation = rp.orientation;
    page.size = rp.paperSize();
    m_doc.pages.push_back(std::move(page));
    ++m_pagesOfDesign;

    m_page = Column{};
    m_page.paged = true;
    m_page.x0 = rp.marginLeft;
    m_page.width = rp.printableWidth();
    m_page.y = rp.marginTop;
    // The footer's design height is kept free below the body.
    m_page.bottom = rp.paperSize().height() - rp.marginBottom - (rp.m_pageFooter ? rp.m_pageFooter->height : 0);
    m_page.out = &m_doc.pages.back().items;
    // Title, header and reprints go to the page column even when a sub-report's column is current;
    // the caller's column is restored after them.
    Column* saved = m_col;
    m_col = &m_page;

    // A page design's title and header rules are judged by its own first page, not the document's.
    const bool first = m_pagesOfDesign == 1;
    Scope base;
    if (first && rp.titleBeforeHeader)
        printTitle(base);
    if (rp.m_pageHeader && (!first || rp.headerOnFirstPage)) {
        Scope s;
        s.pageBand = true;
        if (auto out = layoutBand(*rp.m_pageHeader, s, m_page.width))
            put(std::move(*out));
    }
    if (first && !rp.titleBeforeHeader)
        printTitle(base);
    // Reprints are replayed in the order they were added, outer data-band headers before group
    // headers.
    for (const Reprint& r : m_reprints)
        put(r.layout());
    // What startPage prints does not count as content, so a band that will not fit a page holding
    // only headers is printed or split there instead of moving on page after page.
    m_page.empty = true;
    // Top of this page's body after its headers, used by freshPageRoom.
    m_bodyTop = m_page.y;
    m_col = saved;
}

void Engine::printTitle(const Scope& base)
{
    if (!m_rp->m_reportTitle)
        return;
    Scope s = base;
    // The title's aggregates read level 0; its printIf is checked here and again in layoutBand.
    s.aggLevel = 0;
    if (m_rp->m_reportTitle->printIf && !m_rp->m_reportTitle->printIf(ctx(s)))
        return;
    if (auto out = layoutBand(*m_rp->m_reportTitle, s, m_page.width))
        put(std::move(*out));
}

// The footer sits at a fixed distance from the paper's bottom, wherever the body stopped. Page
// totals are reset only after it printed, so it shows the page's own totals.
void Engine::endPage(bool last)
{
    const ReportPage& rp = *m_rp;
    // On the last page of a design, the footer prints only with footerOnLastPage.
    if (rp.m_pageFooter && (!last || rp.footerOnLastPage)) {
        Scope s;
        s.pageBand = true;
        Column* saved = m_col;
        m_col = &m_page;
        if (auto out = layoutBand(*rp.m_pageFooter, s, m_page.width)) {
            m_page.y = rp.paperSize().height() - rp.marginBottom - rp.m_pageFooter->height;
            put(std::move(*out));
        }
        m_col = saved;
    }
    for (auto& entry : m_aggs)
        entry.second.page = Acc{};
}

void Engine::newPage()
{
    // A sub-report's column has no pages, so page breaks asked for inside it are ignored.
    if (!m_col->paged)
        return;
    endPage(false);
    startPage();
}

// Room that a new page would give its body, measured on the current page with its title and
// headers, e.g. a bottom of 280 and a body top of 40 give 240.
double Engine::freshPageRoom() const
{
    return m_page.bottom - m_bodyTop;
}

// ---------------------------------------------------------------------------
// Elements

QString Engine::evaluate(const Text& text, const Scope& scope, bool* waitsForTotal) const
{
    // A text function replaces the template entirely. When waitsForTotal is given, [TotalPages] is
    // written as the mark and the flag is set instead of asking for the count.
    const Context c = ctx(scope);
    if (text.textFn)
        return text.textFn(c);
    // The template is parsed on first use and the tokens are kept in the Text for later rows and
    // passes.
    if (!text.m_tokens)
        text.m_tokens = parseTemplate(text.templ);
    QString out;
    for (const Text::Token& tok : *text.m_tokens) {
        switch (tok.kind) {
        case Text::Token::Kind::Literal: out += tok.text; break;
        case Text::Token::Kind::Page: out += QString::number(c.page()); break;
        case Text::Token::Kind::TotalPages:
            if (waitsForTotal) {
                *waitsForTotal = true;
                out += kTotalMark;
            } else {
                out += QString::number(c.totalPages());
            }
            break;
        case Text::Token::Kind::Line: out += QString::number(c.line()); break;
        case Text::Token::Kind::Date:
            // Without a format, dates print as day/month/year and times as hours:minutes:seconds
            // from the pass's clock, the same in every pass.
            out += text.format.isDefault() ? m_clock.date().toString(QStringLiteral("dd/MM/yyyy")) : text.format(m_clock.date());
            break;
        case Text::Token::Kind::Time:
            out += text.format.isDefault() ? m_clock.time().toString(QStringLiteral("hh:mm:ss")) : text.format(m_clock.time());
            break;
        case Text::Token::Kind::Field: {
            // When no source has the name before the dot, the whole name is tried as a variable,
            // e.g. "a.b". Otherwise a warning is given once per name and nothing is printed.
            if (!m_report.source(tok.source)) {
                if (m_report.hasVariable(tok.text)) {
                    out += text.format(m_report.variable(tok.text));
                    break;
                }
                if (!m_warned.contains(tok.text)) {
                    m_warned << tok.text;
                    qWarning("report: no source named \"%s\" for [%s]", qPrintable(tok.source), qPrintable(tok.text));
                }
                break;
            }
            out += text.format(c.value(tok.source, tok.field));
            break;
        }
        case Text::Token::Kind::Name: {
            bool found = false;
            // Lookup order: fields of the rows in scope, innermost first, then report variables,
            // then aggregates; the first match wins.
            for (auto it = scope.rows.rbegin(); it != scope.rows.rend(); ++it) {
                if (it->source && it->source->fieldIndex(tok.text) >= 0) {
                    out += text.format(it->source->value(it->row, tok.text));
                    found = true;
                    break;
                }
            }
            if (found)
                break;
            if (m_report.hasVariable(tok.text)) {
                out += text.format(m_report.variable(tok.text));
                break;
            }
            if (m_aggs.count(tok.text.toUpper())) {
                out += text.format(aggregateValue(tok.text, scope));
                break;
            }
            if (!m_warned.contains(tok.text)) {
                m_warned << tok.text;
                qWarning("report: unknown name [%s]", qPrintable(tok.text));
            }
            break;
        }
        }
    }
    return out;
}

Item Engine::textItem(const QString& text, const TextStyle& style, const QRectF& rect, Stretch stretch, bool html) const
{
    // Lays the text out inside the padding and picks the height by stretch: Grow keeps at least
    // the box, Fit takes the text's own height, Fixed and ToBand keep the box.
    Item item;
    item.type = Item::Type::Text;
    item.style = style;
    const double innerW = std::max(0.0, rect.width() - 2 * style.padX);
    detail::LaidText laid = html ? detail::layoutHtml(text, style, innerW) : detail::layoutPlain(text, style, innerW);
    const double spacing = html ? 0.0 : style.lineSpacing;
    // One lineSpacing comes off laid.height for plain text: three lines giving 15 with spacing 1
    // make textH 14, and padY 1 then needs 16.
    double textH = laid.lines.empty() ? 0 : laid.height - spacing;
    const double needed = textH + 2 * style.padY;

    double h = rect.height();
    if (stretch == Stretch::Grow)
        h = std::max(h, needed);
    else if (stretch == Stretch::Fit)
        h = needed;
    item.rect = QRectF(rect.x(), rect.y(), rect.width(), h);

    // lines beyond a fixed box are left out (the first always stays)
    size_t keep = laid.lines.size();
    // Only fixed boxes drop lines. The first line whose bottom, below the top padding, passes the
    // box by more than 0.2 is dropped together with all after it.
    if (stretch == Stretch::Fixed || stretch == Stretch::ToBand) {
        for (size_t i = 1; i < laid.lines.size(); ++i) {
            if (style.padY + laid.lines[i].rect.bottom() > h + 0.2) {
                keep = i;
                break;
            }
        }
    }
    item.cut = keep < laid.lines.size();
    if (item.cut) {
        laid.lines.resize(keep);
        // A cut text's height is its last kept line's bottom.
        textH = laid.lines.back().rect.bottom();
    }
    double dy = 0;
    const double room = h - 2 * style.padY - textH;
    // Vertical alignment applies only to text that fits; cut text stays at the top.
    if (room > 0 && !item.cut) {
        if (style.vAlign == VAlign::Center)
            dy = room / 2;
        else if (style.vAlign == VAlign::Bottom)
            dy = room;
    }
    QStringList kept;
    for (TextLine& line : laid.lines) {
        line.rect.translate(style.padX, style.padY + dy);
        // clip marks any kept line that still reaches past the box.
        if (line.rect.left() < -kEps || line.rect.right() > rect.width() + kEps || line.rect.bottom() > h + kEps)
            item.clip = true;
        kept << line.text;
    }
    // Plain text keeps its source: all of it when uncut, or up to the end of the last kept line
    // when cut (keep is at least 1 then). HTML keeps the joined texts of the laid-out lines.
    if (!html && !item.cut)
        item.text = text;
    else if (!html && item.cut)
        item.text = text.left(laid.lineEnds[keep - 1]);
    else
        item.text = kept.join(QLatin1Char('\n'));
    item.lines = std::move(laid.lines);
    return item;
}

QImage Engine::pictureImage(const Picture& p, const Scope& scope) const
{
    // Without a data function, the fixed image is used as it is.
    if (!p.dataFn)
        return p.fixedImage;
    const QByteArray bytes = p.dataFn(ctx(scope));
    // The last decoded bytes and image are cached on the Picture, so an image that repeats row
    // after row is decoded once. The size check avoids comparing content of unequal length, and
    // shared data matches without comparing at all.
    if (p.m_cacheValid && bytes.size() == p.m_cachedBytes.size()
        && (bytes.constData() == p.m_cachedBytes.constData() || bytes == p.m_cachedBytes))
        return p.m_cachedImage;
    p.m_cachedBytes = bytes;
    p.m_cachedImage = Picture::decode(bytes);
    p.m_cacheValid = true;
    return p.m_cachedImage;
}

// ---------------------------------------------------------------------------
// Bands

std::optional<Engine::BandOut> Engine::layoutBand(const Band& band, const Scope& scope, double width)
{
    // Gives nothing when the band's printIf is false. Each visible element is laid out in its own
    // box, elements then move down by the growth of those above them, the band height follows,
    // ToBand elements stretch to the band's foot, and every item is moved into band coordinates.
    const Context c = ctx(scope);
    if (band.printIf && !band.printIf(c))
        return std::nullopt;

    struct Placed {
        const Element* element = nullptr;
        std::vector<Item> items; // relative to the element's final top-left
        double height = 0;       // final height
        double designTop = 0, designBottom = 0, left = 0, right = 0;
        double growth = 0;
        double top = 0;          // final top
        bool stretchToBand = false;
        bool html = false;
        QString text;            // a text's evaluated source, for ToBand
    };
    std::vector<Placed> placed;
    placed.reserve(band.elements.size());

    for (const auto& ep : band.elements) {
        const Element& e = *ep;
        if (e.printIf && !e.printIf(c))
            continue;
        Placed pl;
        pl.element = &e;
        pl.height = e.rect.height();
        pl.designTop = e.rect.top();
        pl.designBottom = e.rect.bottom();
        pl.left = e.rect.left();
        pl.right = e.rect.right();
        const QRectF local(0, 0, e.rect.width(), e.rect.height());
        switch (e.kind()) {
        case Element::Kind::Text: {
            const auto& t = static_cast<const Text&>(e);
            bool waitsForTotal = false;
            // The element's visibility flag starts true; beforePrint may change the text and style
            // or hide the element.
            TextPrint tp{evaluate(t, scope, canWaitForTotal(t, scope) ? &waitsForTotal : nullptr), t.style, true};
            if (t.beforePrint)
                t.beforePrint(tp, c);
            if (!tp.visible)
                continue;
            // The text prints now without the count, and its item's index in m_pending lets
            // pageDone find it once the item's place on the page is known.
            if (waitsForTotal) {
                // printed without the count until the last page is known
                m_pending.push_back(Pending{tp.text, tp.style, t.html, e.name});
                tp.text.remove(kTotalMark);
            }
            Item item = textItem(tp.text, tp.style, local, t.stretch, t.html);
            item.name = e.name;
            if (waitsForTotal)
                item.pendingTotal = int(m_pending.size() - 1);
            pl.height = item.rect.height();
            pl.stretchToBand = t.stretch == Stretch::ToBand;
            pl.html = t.html;
            pl.text = tp.text;
            pl.items.push_back(std::move(item));
            break;
        }
        case Element::Kind::Picture: {
            const auto& p = static_cast<const Picture&>(e);
            const QImage image = pictureImage(p, scope);
            // A picture with no image, frame or fill is skipped like a hidden element, so it adds
            // no growth.
            if (image.isNull() && p.frame.isNone() && !p.fill.isValid())
                continue;
            Item item;
            item.type = Item::Type::Picture;
            item.name = e.name;
            item.rect = local;
            item.style.frame = p.frame;
            item.fill = p.fill;
            if (!image.isNull()) {
                item.image = image;
                QSizeF size = local.size();
                if (p.fit == PictureFit::Contain) {
                    // Contain keeps the aspect ratio: a 200x100 pixel image in a 50x50 box gets s
                    // = min(0.25, 0.5) = 0.25 and a size of 50x25. Any other fit that is not
                    // Natural fills the box.
                    const double s = std::min(local.width() / image.width(), local.height() / image.height());
                    size = QSizeF(image.width() * s, image.height() * s);
                } else if (p.fit == PictureFit::Natural) {
                    // Natural size comes from the image's dots per meter, or 96 dpi when unset: 96
                    // pixels at 96 dpi make 25.4.
                    const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
                    const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / 0.0254;
                    size = QSizeF(image.width() / dpmX * 1000, image.height() / dpmY * 1000);
                    item.clip = size.width() > local.width() + kEps || size.height() > local.height() + kEps;
                }
                double x = 0, y = 0;
                if (p.hAlign == HAlign::Center) x = (local.width() - size.width()) / 2;
                else if (p.hAlign == HAlign::Right) x = local.width() - size.width();
                if (p.vAlign == VAlign::Center) y = (local.height() - size.height()) / 2;
                else if (p.vAlign == VAlign::Bottom) y = local.height() - size.height();
                // A natural image larger than its box keeps the box's top-left corner, so its
                // overflow goes right and down.
                if (p.fit == PictureFit::Natural) {
                    x = std::max(0.0, x);
                    y = std::max(0.0, y);
                }
                item.imageRect = QRectF(QPointF(x, y), size);
            }
            pl.items.push_back(std::move(item));
            break;
        }
        case Element::Kind::Line: {
            const auto& l = static_cast<const Line&>(e);
            Item item;
            item.type = Item::Type::Line;
            item.name = e.name;
            item.rect = local;
            item.penWidth = l.width;
            item.penColor = l.color;
            item.penStyle = l.style;
            // A rising line runs from bottom-left to top-right, otherwise from top-left to
            // bottom-right.
            item.p1 = l.rising ? local.bottomLeft() : local.topLeft();
            item.p2 = l.rising ? local.topRight() : local.bottomRight();
            pl.stretchToBand = l.stretch == Stretch::ToBand;
            pl.items.push_back(std::move(item));
            break;
        }
        case Element::Kind::Shape: {
            const auto& s = static_cast<const Shape&>(e);
            Item item;
            item.type = Item::Type::Rect;
            item.name = e.name;
            item.rect = local;
            item.fill = s.fill;
            item.penWidth = s.penWidth;
            item.penColor = s.penColor;
            item.form = int(s.form);
            pl.stretchToBand = s.stretch == Stretch::ToBand;
            pl.items.push_back(std::move(item));
            break;
        }
        case Element::Kind::Chart: {
            const auto& ch = static_cast<const Chart&>(e);
            Item item;
            item.type = Item::Type::Chart;
            item.name = e.name;
            item.rect = local;
            // The chart is drawn at the box size times pixelsPerMm, and the builder fills it with
            // this band's context.
            item.chart = std::make_shared<ChartPicture>(local.size() * ch.pixelsPerMm);
            if (ch.builder)
                ch.builder(*item.chart->chart(), c);
            pl.items.push_back(std::move(item));
            break;
        }
        case Element::Kind::SubReport: {
            const auto& sr = static_cast<const SubReport&>(e);
            std::vector<Item> items;
            // The sub-report runs now into its own items; the element grows to its height but
            // never shrinks below its box.
            const double h = runSubReport(sr, scope, items);
            pl.height = std::max(e.rect.height(), h);
            pl.items = std::move(items);
            break;
        }
        }
        // Growth may be negative, as for a Fit text shorter than its box, and then the elements
        // below move up.
        pl.growth = pl.height - e.rect.height();
        placed.push_back(std::move(pl));
    }

    // Elements below a grown one move down by its growth (chains included).
    std::vector<size_t> order(placed.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorting by design top processes every element after those above it, so their shifts are
    // known. The sort is stable so equal tops keep design order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return placed[a].designTop < placed[b].designTop; });
    std::vector<double> shiftOf(placed.size(), 0.0);
    double maxDesignBottom = 0, maxFinalBottom = 0;
    for (size_t oi = 0; oi < order.size(); ++oi) {
        Placed& p = placed[order[oi]];
        double shift = 0;
        // Only elements with the shift flag move; the others keep their design top.
        if (p.element->shift) {
            bool any = false;
            for (size_t oj = 0; oj < oi; ++oj) {
                const size_t j = order[oj];
                const Placed& q = placed[j];
                // An earlier element counts only if it ends above this one's top and overlaps it
                // horizontally.
                if (q.designBottom > p.designTop + kEps)
                    continue;
                if (q.right <= p.left + kEps || q.left >= p.right - kEps)
                    continue;
                // The largest of (shift + growth) over those elements wins, and the first of them
                // sets it even when negative. For example, A at 0 to 10 grows by 5; B at 12 under
                // A shifts 5 to 17, and C under B only shifts 5 + 0 = 5.
                const double s = shiftOf[j] + q.growth;
                if (!any || s > shift)
                    shift = s;
                any = true;
            }
        }
        shiftOf[order[oi]] = shift;
        // A negative shift never takes an element above the band's top.
        p.top = std::max(0.0, p.designTop + shift);
        maxDesignBottom = std::max(maxDesignBottom, p.designBottom);
        maxFinalBottom = std::max(maxFinalBottom, p.top + p.height);
    }
    BandOut out;
    // The band grows by as much as the final bottoms pass the design bottoms but never shrinks: a
    // band of 30 with a design bottom of 25 and a final bottom of 32 becomes 37.
    out.height = band.height + std::max(0.0, maxFinalBottom - std::max(maxDesignBottom, 0.0));
    if (maxFinalBottom > out.height)
        out.height = maxFinalBottom;

    // The fill rectangle covers the final band height and goes into the items before any element's
    // items.
    if (band.fill.isValid()) {
        Item bg;
        bg.type = Item::Type::Rect;
        bg.rect = QRectF(0, 0, width, out.height);
        bg.fill = band.fill;
        bg.penWidth = 0;
        out.items.push_back(std::move(bg));
    }
    for (Placed& p : placed) {
        // A ToBand element reaches from its final top to the band's foot. A text is laid out again
        // in that height and may lose lines; other items just get taller.
        if (p.stretchToBand) {
            const double h = std::max(0.0, out.height - p.top);
            for (Item& item : p.items) {
                if (item.type == Item::Type::Text) {
                    item = textItem(p.text, item.style, QRectF(0, 0, item.rect.width(), h), Stretch::ToBand, p.html);
                    item.name = p.element->name;
                } else if (item.type == Item::Type::Line) {
                    item.rect.setHeight(h);
                    // The lower endpoint moves to the new foot, so the line keeps its direction.
                    if (item.p1.y() < item.p2.y()) item.p2.setY(h);
                    else item.p1.setY(h);
                } else {
                    item.rect.setHeight(h);
                }
            }
        }
        for (Item& item : p.items) {
            // Items move to the element's design left and final top.
            item.translate(p.element->rect.left(), p.top);
            out.items.push_back(std::move(item));
        }
    }
    return out;
}

void Engine::printBand(const Band& band, const Scope& scope)
{
    if (band.printIf && !band.printIf(ctx(scope)))
        return;
    // printIf is checked first, so a hidden band causes no break; a forced new page is skipped
    // when the column holds nothing yet.
    if (band.startNewPage && m_col->paged && !m_col->empty)
        newPage();
    // relayout lays the band out again after a page break, so page-dependent text such as [Page]
    // shows the new page.
    auto relayout = [&]() -> BandOut {
        auto o = layoutBand(band, scope, m_col->width);
        return o ? std::move(*o) : BandOut{};
    };
    auto out = layoutBand(band, scope, m_col->width);
    if (!out)
        return;
    // A band holding a sub-report may always be split, since its height is open-ended.
    bool split = band.allowSplit;
    for (const auto& e : band.elements)
        if (e->kind() == Element::Kind::SubReport)
            split = true;
    place(std::move(*out), split, relayout);
}

void Engine::put(BandOut&& out)
{
    // Adds the items at the column's current position and moves down by the band's height, without
    // checking room.
    Column& c = *m_col;
    for (Item& item : out.items) {
        item.translate(c.x0, c.y);
        c.out->push_back(std::move(item));
    }
    c.y += out.height;
}

void Engine::place(BandOut out, bool allowSplit, const std::function<BandOut()>& relayout)
{
    Column& c = *m_col;
    // Anything fits an unpaged column; on a page, a band fits when its height is within the room
    // left.
    if (!c.paged || out.height <= c.bottom - c.y + kEps) {
        put(std::move(out));
        c.empty = false;
        return;
    }
    // A band that may not split but fits a fresh page moves whole to the next page, laid out again
    // when relayout is given. One that fits no page is split anyway.
    if (!allowSplit && out.height <= freshPageRoom() + kEps && !c.empty) {
        newPage();
        put(relayout ? relayout() : std::move(out));
        m_page.empty = false;
        return;
    }
    // Cut across pages, at a point no picture, chart or text line straddles.
    for (;;) {
        Column& col = *m_col;
        const double room = col.bottom - col.y;
        if (out.height <= room + kEps) {
            put(std::move(out));
            col.empty = false;
            return;
        }
        // The band is cut as low as the room allows and the rest continues on the next page,
        // repeating until what remains fits.
        const double cut = findCut(out, room);
        // When nothing fits above the first unsplittable item: on an empty page the band prints
        // whole and overflows, otherwise the loop tries again on a fresh page.
        if (cut <= kEps) {
            if (col.empty) { // not even a fresh page holds its first piece: print it as it is
                put(std::move(out));
                col.empty = false;
                return;
            }
            newPage();
            continue;
        }
        auto parts = splitAt(std::move(out), cut);
        put(std::move(parts.first));
        col.empty = false;
        newPage();
        out = std::move(parts.second);
    }
}

double Engine::findCut(const BandOut& out, double room)
{
    // Starts at the room left and moves up until no item straddles the cut; every move can make
    // the cut cross another item, so the scan repeats until nothing changes. The cut only moves
    // up, to item or line tops, so the loop ends.
    double cut = room;
    for (bool changed = true; changed;) {
        changed = false;
        for (const Item& item : out.items) {
            const double top = item.rect.top(), bottom = item.rect.bottom();
            if (!(top < cut - kEps && bottom > cut + kEps))
                continue;
            // Rectangles and vertical lines may be cut across; pictures, charts, sloped lines and
            // one-line texts move to below the cut whole.
            if (item.type == Item::Type::Rect || (item.type == Item::Type::Line && std::abs(item.p1.x() - item.p2.x()) < kEps))
                continue;
            if (item.type == Item::Type::Text && item.lines.size() > 1) {
                // the line that the cut crosses moves on, with the ones after it
                for (const TextLine& line : item.lines) {
                    const double lt = top + line.rect.top(), lb = top + line.rect.bottom();
                    if (lt < cut - kEps && lb > cut + kEps) {
                        cut = lt;
                        changed = true;
                        break;
                    }
                }
                continue;
            }
            cut = top;
            changed = true;
        }
    }
    return cut;
}

std::pair<Engine::BandOut, Engine::BandOut> Engine::splitAt(BandOut&& out, double cut)
{
    // first is exactly cut high; rest holds what lies below, moved up by cut.
    BandOut first, rest;
    first.height = cut;
    rest.height = std::max(0.0, out.height - cut);
    for (Item& item : out.items) {
        const double top = item.rect.top(), bottom = item.rect.bottom();
        // Items wholly above the cut stay in first; items wholly below go to rest, moved up by
        // cut.
        if (bottom <= cut + kEps) {
            first.items.push_back(std::move(item));
            continue;
        }
        if (top >= cut - kEps) {
            item.translate(0, -cut);
            rest.items.push_back(std::move(item));
            continue;
        }
        // A straddling item becomes two: the upper part ends at the cut, the lower part starts at
        // the top of rest.
        Item upper = item, lower = std::move(item);
        upper.rect.setBottom(cut);
        lower.rect = QRectF(lower.rect.left(), 0, lower.rect.width(), bottom - cut);
        if (upper.type == Item::Type::Text) {
            const double offset = cut - top; // the lower part's lines move up by this
            std::vector<TextLine> all = std::move(upper.lines);
            upper.lines.clear();
            lower.lines.clear();
            QStringList up, low;
            for (TextLine& line : all) {
                if (line.rect.bottom() <= offset + kEps) {
                    up << line.text;
                    upper.lines.push_back(std::move(line));
                } else {
                    line.rect.translate(0, -offset);
                    low << line.text;
                    lower.lines.push_back(std::move(line));
                }
            }
            upper.text = up.join(QLatin1Char('\n'));
            lower.text = low.join(QLatin1Char('\n'));
        }
        // Line endpoints are clamped to each part's own span.
        if (upper.type == Item::Type::Line) {
            upper.p1.setY(std::min(upper.p1.y(), cut));
            upper.p2.setY(std::min(upper.p2.y(), cut));
            lower.p1.setY(std::max(0.0, lower.p1.y() - cut));
            lower.p2.setY(std::max(0.0, lower.p2.y() - cut));
        }
        first.items.push_back(std::move(upper));
        rest.items.push_back(std::move(lower));
    }
    return {std::move(first), std::move(rest)};
}

// ---------------------------------------------------------------------------
// Body

const DataSource* Engine::sourceOrThrow(const QString& name) const
{
    // A missing source ends the whole preparation with an error naming the report and the source.
    const DataSource* src = m_report.source(name);
    if (!src)
        throw std::runtime_error(("report \"" + m_report.name() + "\": no data source named \"" + name + "\"").toStdString());
    return src;
}

void Engine::runBody(const Body& body, const Scope& scope)
{
    // Sections print in design order, each into the current column.
    for (const auto& section : body.sections) {
        switch (section->kind()) {
        case Section::Kind::Band:
            printBand(static_cast<const BandSection&>(*section).band, scope);
            break;
        case Section::Kind::Data:
            runData(static_cast<const DataBand&>(*section), scope);
            break;
        case Section::Kind::CrossTab:
            runCrossTab(static_cast<const CrossTab&>(*section), scope);
            break;
        }
    }
}

void Engine::runData(const DataBand& db, const Scope& outer)
{
    // A data band without a source has no source row and prints db.count rows, numbered 0 to count
    // - 1.
    const DataSource* src = db.source.isEmpty() ? nullptr : sourceOrThrow(db.source);
    Scope s = outer;
    s.rows.push_back(Scope::RowRef{src, db.source, -1, 0});
    s.dataBand = &db;

    // the rows to print: linked to the master row, kept by the filter; the
    // rows of a plain source are read as they print (a long query's first
    // page does not wait for its last row)
    std::vector<int> rows;
    QVariant masterValue;
    int detailColumn = -1;
    // linked: only rows whose detail field equals the master row's field value. plain: every row,
    // read through hasRow as the rows print.
    const bool linked = src && !db.masterField.isEmpty() && !db.detailField.isEmpty();
    const bool plain = src && !linked && !db.filter;
    // A plain band collects no rows here; rowAt asks the source for each row.
    const int total = plain ? 0 : src ? src->rowCount() : std::max(0, db.count);
    if (linked) {
        // The master value is looked up by field name in the outer scope, innermost row first.
        masterValue = ctx(outer).value(db.masterField);
        detailColumn = src->fieldIndex(db.detailField);
    }
    const auto rowAt = [&](size_t i) {
        if (plain)
            return src->hasRow(int(i)) ? int(i) : -1;
        return i < rows.size() ? rows[i] : -1;
    };
    rows.reserve(size_t(total));
    for (int r = 0; r < total; ++r) {
        // A detail field missing from the source leaves no rows.
        if (linked && (detailColumn < 0 || !sameKey(src->value(r, detailColumn), masterValue)))
            continue;
        if (db.filter) {
            // The filter sees the candidate row in the scope.
            s.rows.back().row = r;
            if (!db.filter(ctx(s)))
                continue;
        }
        rows.push_back(r);
    }
    // Reset even when there are no rows, so bands reading these totals do not show a previous
    // master row's.
    resetAggregates(db);
    // With no rows, neither header, groups nor footer print.
    if (rowAt(0) < 0)
        return;

    // Reprints added by this band and its groups are removed at its end, leaving the outer ones.
    const size_t reprintBase = m_reprints.size();
    s.rows.back().row = rowAt(0);
    s.rows.back().line = 1;
    if (db.headerBand()) {
        Scope hs = s;
        hs.aggLevel = 0;
        printBand(*db.headerBand(), hs);
        // Headers repeat only when printing straight on the page, not inside a sub-report's
        // column.
        if (db.reprintHeader && m_col == &m_page) {
            const Band* hb = db.headerBand();
            m_reprints.push_back(Reprint{[this, hb, hs]() {
                auto o = layoutBand(*hb, hs, m_page.width);
                return o ? std::move(*o) : BandOut{};
            }});
        }
    }

    const size_t ng = db.groups.size();
    std::vector<QVariant> keys(ng);
    // Index of each group's header in m_reprints, or size_t(-1) when it has none.
    std::vector<size_t> groupReprint(ng, size_t(-1));
    int prevRow = -1, prevLine = 0;
    bool first = true;

    // Prints the footers of groups from..ng-1, innermost first, each at its own level and seeing
    // the group's last row. Closing a group also drops its header reprint and any added after it.
    auto closeGroups = [&](size_t from) {
        for (size_t g = ng; g-- > from;) {
            Scope fs = s;
            fs.rows.back().row = prevRow;
            fs.rows.back().line = prevLine;
            fs.aggLevel = int(g) + 1;
            printBand(db.groups[g]->footer, fs);
            if (groupReprint[g] != size_t(-1)) {
                m_reprints.resize(groupReprint[g]);
                groupReprint[g] = size_t(-1);
            }
        }
    };

    int line = 0;
    for (size_t i = 0;; ++i) {
        const int r = rowAt(i);
        if (r < 0)
            break;
        s.rows.back().row = r;
        s.rows.back().line = ++line;
        // changed is the first group whose key differs from the previous row's, and every group
        // inside it reopens too; on the first row all open. With groups country and city, rows
        // (FR, Paris), (FR, Lyon), (DE, Berlin): the second row gives 1, the third gives 0.
        size_t changed = ng;
        std::vector<QVariant> newKeys(ng);
        for (size_t g = 0; g < ng; ++g) {
            newKeys[g] = db.groups[g]->key ? db.groups[g]->key(ctx(s)) : QVariant();
            if (changed == ng && (first || !sameKey(newKeys[g], keys[g])))
                changed = g;
        }
        if (!first)
            closeGroups(changed);
        // The headers of the groups opening here keep with the group's first
        // row: when they and the row do not fit on what is left of the page,
        // they start on the next one instead of standing alone at its foot.
        // (A group that starts a page of its own is left to do so.)
        const bool breaksAnyway = !first && std::any_of(db.groups.begin() + std::ptrdiff_t(changed), db.groups.end(),
                                                        [](const auto& grp) { return grp->newPage; });
        // Measures the opening headers plus the row's band. If they overflow the page but fit a
        // fresh one, the break comes before the headers; nothing breaks when no header would
        // print.
        if (changed < ng && m_col->paged && !m_col->empty && !breaksAnyway) {
            double height = 0;
            const auto add = [&](const Band& b, const Scope& sc) {
                if (b.printIf && !b.printIf(ctx(sc)))
                    return;
                if (auto o = layoutBand(b, sc, m_col->width))
                    height += o->height;
            };
            for (size_t g = changed; g < ng; ++g) {
                Scope hs = s;
                hs.aggLevel = int(g) + 1;
                add(db.groups[g]->header, hs);
            }
            if (height > 0) {
                add(db.band, s);
                if (m_col->y + height > m_col->bottom + kEps && height <= freshPageRoom() + kEps)
                    newPage();
            }
        }
        for (size_t g = changed; g < ng; ++g) {
            // Opening a group restarts its level's totals; levels has ng + 1 entries from
            // resetAggregates.
            for (const Aggregate& a : db.aggregates)
                m_aggs[a.name.toUpper()].levels[g + 1] = Acc{};
            const Group& grp = *db.groups[g];
            Scope hs = s;
            hs.aggLevel = int(g) + 1;
            // A group's new page is skipped on the first row and on a page with nothing printed
            // yet.
            if (grp.newPage && !first && m_col->paged && !m_col->empty)
                newPage();
            printBand(grp.header, hs);
            // The index is kept so closeGroups can cut m_reprints back to it.
            if (grp.reprintHeader && m_col == &m_page) {
                groupReprint[g] = m_reprints.size();
                const Band* hb = &grp.header;
                m_reprints.push_back(Reprint{[this, hb, hs]() {
                    auto o = layoutBand(*hb, hs, m_page.width);
                    return o ? std::move(*o) : BandOut{};
                }});
            }
        }
        keys = std::move(newKeys);
        first = false;

        // Accumulated before the row band prints, so totals shown in the row include the row
        // itself, as running totals.
        const std::vector<QVariant> values = accumulate(db, s);
        printBand(db.band, s);
        accumulatePage(db, values); // on the page where the row was printed
        // Details run for each row with this row in their scope, and each run restarts their own
        // totals.
        for (const auto& detail : db.details)
            runData(*detail, s);
        prevRow = r;
        prevLine = line;
    }
    // All groups close after the last row, then the footer prints at level 0 with the last row in
    // scope.
    closeGroups(0);
    if (db.footerBand()) {
        Scope fs = s;
        fs.rows.back().row = prevRow;
        fs.rows.back().line = prevLine;
        fs.aggLevel = 0;
        printBand(*db.footerBand(), fs);
    }
    // min keeps the size when the group closings have already cut it below the base.
    m_reprints.resize(std::min(m_reprints.size(), reprintBase));
}

double Engine::runSubReport(const SubReport& sr, const Scope& scope, std::vector<Item>& out)
{
    // A sub-report prints into its own unpaged column, with its items relative to the element's
    // box; its height is how far the column's y moved.
    Column column;
    column.paged = false;
    column.x0 = 0;
    column.width = sr.rect.width();
    column.y = 0;
    column.bottom = kInfinite;
    column.out = &out;
    Column* saved = m_col;
    m_col = &column;
    // The caller's column comes back whether the body ends normally or throws.
    try {
        runBody(sr.body(), scope);
    } catch (...) {
        m_col = saved;
        throw;
    }
    m_col = saved;
    return column.y;
}

void Engine::runCrossTab(const CrossTab& ct, const Scope& outer)
{
    // Reads every row once to collect row keys, column keys and values; rows keep their order of
    // first appearance, columns are sorted, and the table is printed in parts as wide as the
    // column allows.
    const DataSource* src = sourceOrThrow(ct.source);
    Scope s = outer;
    s.rows.push_back(Scope::RowRef{src, ct.source, -1, 0});

    KeyList rowList, colList;
    const std::vector<QVariant>& rowKeys = rowList.keys;
    const std::vector<QVariant>& colKeys = colList.keys;
    struct Rec { int row, col; QVariant value; };
    std::vector<Rec> recs;
    const int n = src->rowCount();
    recs.reserve(size_t(n));
    for (int r = 0; r < n; ++r) {
        s.rows.back().row = r;
        // Key and value functions see each row as line r + 1.
        s.rows.back().line = r + 1;
        const Context c = ctx(s);
        const QVariant rk = ct.rowKey ? ct.rowKey(c) : QVariant();
        const QVariant ck = ct.columnKey ? ct.columnKey(c) : QVariant();
        const int rowIndex = rowList.indexOf(rk);
        const int colIndex = colList.indexOf(ck);
        recs.push_back(Rec{rowIndex, colIndex, ct.cellValue ? ct.cellValue(c) : QVariant()});
    }
    if (recs.empty())
        return;

    // columns ascending
    std::vector<int> colOrder(colKeys.size());
    for (size_t i = 0; i < colOrder.size(); ++i)
        colOrder[i] = int(i);
    // Columns ascend by lessKey; the stable sort keeps the order of first appearance for keys that
    // tie.
    std::stable_sort(colOrder.begin(), colOrder.end(), [&](int a, int b) { return lessKey(colKeys[size_t(a)], colKeys[size_t(b)]); });
    std::vector<int> colPos(colKeys.size());
    // colPos maps a column key's index to its sorted position.
    for (size_t i = 0; i < colOrder.size(); ++i)
        colPos[size_t(colOrder[i])] = int(i);

    const size_t R = rowKeys.size(), C = colKeys.size();
    // Cells are row-major in sorted column order; a pair without any record stays empty.
    std::vector<QString> cells(R * C);
    for (const Rec& rec : recs) // the last record of a pair wins
        cells[size_t(rec.row) * C + size_t(colPos[size_t(rec.col)])] = ct.cellFormat(rec.value);
    std::vector<QString> rowTexts(R), colTexts(C);
    for (size_t r = 0; r < R; ++r)
        rowTexts[r] = ct.rowFormat(rowKeys[r]);
    for (size_t c = 0; c < C; ++c)
        colTexts[c] = ct.columnFormat(colKeys[size_t(colOrder[c])]);

    // sizes
    double rowHeaderW = ct.rowHeaderWidth;
    // Without a set width, the row header is as wide as its widest text, plus padding and 1.
    if (rowHeaderW <= 0) {
        for (const QString& t : rowTexts)
            rowHeaderW = std::max(rowHeaderW, detail::textWidth(t, ct.rowHeaderStyle.font));
        rowHeaderW += 2 * ct.rowHeaderStyle.padX + 1.0;
    }
    std::vector<double> colW(C, ct.columnWidth);
    if (ct.columnWidth <= 0) {
        // Values recur: each is measured once.
        QHash<QString, double> widths;
        auto cellWidth = [&](const QString& t) {
            auto it = widths.constFind(t);
            if (it == widths.cend())
                it = widths.insert(t, detail::textWidth(t, ct.cellStyle.font));
            return it.value();
        };
        for (size_t c = 0; c < C; ++c) {
            double w = detail::textWidth(colTexts[c], ct.columnHeaderStyle.font) + 2 * ct.columnHeaderStyle.padX;
            for (size_t r = 0; r < R; ++r)
                w = std::max(w, cellWidth(cells[r * C + c]) + 2 * ct.cellStyle.padX);
            // Width is clamped between the minimum and the maximum, the maximum raised to the
            // minimum so clamp gets a valid range: min 10 and max 5 give exactly 10.
            colW[c] = std::clamp(w + 1.0, ct.minColumnWidth, std::max(ct.minColumnWidth, ct.maxColumnWidth));
        }
    }
    // Height of one line without its trailing spacing, plus top and bottom padding.
    auto oneLine = [](const TextStyle& st) { return detail::lineHeight(st) - st.lineSpacing + 2 * st.padY; };
    const double rowH = ct.rowHeight > 0 ? ct.rowHeight : std::max(oneLine(ct.cellStyle), oneLine(ct.rowHeaderStyle));
    const double headerH = ct.headerHeight > 0 ? ct.headerHeight : oneLine(ct.columnHeaderStyle);

    // parts of columns that fit the width
    const double room = std::max(1.0, m_col->width - ct.x - rowHeaderW);
    std::vector<std::pair<size_t, size_t>> parts;
    for (size_t c = 0; c < C;) {
        size_t e = c;
        double w = 0;
        // A part takes columns while they fit, and always at least one, so the loop moves on even
        // past a column wider than the room: room 100 with widths 40, 40, 40 gives parts [0, 2)
        // and [2, 3).
        while (e < C && (e == c || w + colW[e] <= room + kEps)) {
            w += colW[e];
            ++e;
        }
        parts.emplace_back(c, e);
        c = e;
    }

    auto styled = [&](TextStyle st) {
        // framed gives each style a frame on all sides, of the default width when the style had
        // none.
        if (ct.framed)
            st.frame = Frame::all(st.frame.isNone() ? Frame::kDefaultWidth : st.frame.width);
        return st;
    };
    const TextStyle rowStyle = styled(ct.rowHeaderStyle), colStyle = styled(ct.columnHeaderStyle), cellStyle = styled(ct.cellStyle);
    // Labels repeat in every part and values recur: each text is laid out
    // once per style and width, and its item copied to its place.
    QHash<LaidCell, Item> laidOut;
    // Keyed by the address of one of the three styles above, so equal texts in the same style and
    // size share one layout.
    auto cellItem = [&](const QString& text, const TextStyle& st, double x, double w, double h) {
        const LaidCell key{text, &st, w, h};
        auto it = laidOut.constFind(key);
        if (it == laidOut.cend())
            it = laidOut.insert(key, textItem(text, st, QRectF(0, 0, w, h), Stretch::Fixed, false));
        Item item = it.value();
        item.translate(x, 0);
        return item;
    };

    // The gap is an empty band, placed without splitting.
    if (ct.gapBefore > 0)
        place(BandOut{ct.gapBefore, {}}, false, {});

    for (size_t p = 0; p < parts.size(); ++p) {
        const auto [c0, c1] = parts[p];
        // Each part after the first starts a new page, or follows one empty row height below the
        // previous part.
        if (p > 0) {
            if (ct.newPagePerPart && m_col->paged)
                newPage();
            else
                place(BandOut{rowH, {}}, false, {});
        }
        auto header = [&, c0 = c0, c1 = c1]() {
            BandOut out;
            out.height = headerH;
            double x = ct.x + rowHeaderW;
            for (size_t c = c0; c < c1; ++c) {
                out.items.push_back(cellItem(colTexts[c], colStyle, x, colW[c], headerH));
                x += colW[c];
            }
            return out;
        };
        place(header(), false, {});
        // The header repeats on new pages only while this part's rows print, and only in the page
        // column; it is removed once the part ends.
        const bool paged = m_col == &m_page;
        if (paged)
            m_reprints.push_back(Reprint{header});
        for (size_t r = 0; r < R; ++r) {
            BandOut out;
            out.height = rowH;
            out.items.reserve(c1 - c0 + 1);
            out.items.push_back(cellItem(rowTexts[r], rowStyle, ct.x, rowHeaderW, rowH));
            double x = ct.x + rowHeaderW;
            for (size_t c = c0; c < c1; ++c) {
                out.items.push_back(cellItem(cells[r * C + c], cellStyle, x, colW[c], rowH));
                x += colW[c];
            }
            // Rows are not split and have no relayout: a row that does not fit moves to the next
            // page as laid out.
            place(std::move(out), false, {});
        }
        if (paged)
            m_reprints.pop_back();
    }
}

// ---------------------------------------------------------------------------

const Document& Report::prepare(const std::function<bool(const Document&)>& onPage)
{
    // Prepares the report's document, running the engine once, or up to three times when the page
    // count is needed.
    ensureFontSubstitutes();
    const detail::LayoutCache layouts; // texts laid out again in both passes are laid out once
    for (auto& entry : m_sources)
        if (entry.second)
            entry.second->refresh();
    if (m_beforePrepare)
        m_beforePrepare(*this);
    // With the data fetched, an earlier prepare's pages go before new ones
    // are laid out: a long report prepared again is not held twice. Every
    // pass fills the report's own document, which a preview may show while
    // the pages are laid out.
    m_document = Document{};
    m_prepared = false;
    // One clock serves every pass, so dates and times agree between passes.
    const QDateTime clock = m_fixedClock.isValid() ? m_fixedClock : QDateTime::currentDateTime();
    struct Watch {
        Report& r;
        // Clears the page callback however prepare ends, normally or by an exception.
        ~Watch() { r.m_onPage = nullptr; }
    } watch{*this};
    m_onPage = onPage;

    try {
        Engine first(*this, clock, 0, m_document);
        first.run();
        m_passesRun = 1;
        // A second pass runs when two passes are set, or in Auto mode when a text asked for the
        // total during the first.
        if (m_passes == Passes::Two || (m_passes == Passes::Auto && first.askedTotalPages())) {
            // Again with the page count known; once more in the rare case that
            // the count's own width changed where a page breaks.
            for (int pass = 2; pass <= 3; ++pass) {
                const int known = m_document.pageCount(); // the counting pass kept no page
                Engine again(*this, clock, known, m_document);
                again.run();
                m_passesRun = pass;
                // The count is final when a pass gives the count it was told, e.g. 10 stays 10. If
                // it changed, as when "9" becoming "10" widened a text and moved a break, one more
                // pass runs; after the third pass the result stands.
                if (m_document.pageCount() == known)
                    break;
            }
        }
    } catch (...) {
        // On any failure or cancel no partial pages are left, and m_prepared stays false.
        m_document = Document{};
        throw;
    }
    m_prepared = true;
    return m_document;
}

} // namespace report

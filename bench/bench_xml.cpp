// Loading a 10 MB XML document into our tree, beside one pass of Qt's stream reader
// over the same bytes.
#include "Timing.h"
#include "generators.h"

#include "xml/XXmlDom.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>

namespace {
const std::string& Document()
{
    static const std::string xml = gen::XmlDocument(10u << 20, 11);
    return xml;
}

// Our load, then Qt's pass, in every iteration: a change of the machine's load between
// the two sides does not show as a difference between them.
void XmlLoad_TXmlDDocumentVsQXmlStreamReader(benchmark::State& state)
{
    const std::string& xml = Document();
    const QByteArray bytes = QByteArray::fromRawData(xml.data(), qsizetype(xml.size()));
    int rooms = 0;
    long long tokens = 0, attributes = 0;
    bool failed = false;
    double ours = 0, theirs = 0;
    long iterations = 0;
    for (auto _ : state) {
        double a = 0, b = 0;
        {
            TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
            a = TimeOf([&] { doc->LoadFromString(xml); });
            const TXmlDElement* root = doc->DocumentElement();
            rooms = root ? root->ChildNodes()->Count() : 0;
            // the tree is freed outside the timing, as a reader frees it after use
        }
        b = TimeOf([&] {
            QXmlStreamReader reader(bytes);
            tokens = attributes = 0;
            while (!reader.atEnd()) {
                if (reader.readNext() == QXmlStreamReader::StartElement)
                    attributes += reader.attributes().size();
                ++tokens;
            }
            failed = reader.hasError();
        });
        state.SetIterationTime(a + b);
        ours += a;
        theirs += b;
        ++iterations;
    }
    if (rooms < 10000)
        state.SkipWithError("the document did not load whole");
    if (failed)
        state.SkipWithError("Qt's reader stopped with an error");
    state.counters["ours_s"] = ours / double(iterations);
    state.counters["qt_s"] = theirs / double(iterations);
    state.counters["MB"] = double(xml.size()) / (1 << 20);
    state.counters["elements"] = rooms;
    state.counters["qt_tokens"] = double(tokens);
}
} // namespace

BENCHMARK(XmlLoad_TXmlDDocumentVsQXmlStreamReader)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);

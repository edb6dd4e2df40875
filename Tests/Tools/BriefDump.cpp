// morvelle-brief-dump FILE: parses one brief file as the briefings folder does and prints it as
// one JSON object (sections, items with their keys and todo texts, action items), or null when
// the file gives no brief.
#include "MorvelleCore/Briefs/FolderBriefingProvider.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

using namespace morvelle;

// A JSON value already written out; objects keep their keys in the order given.
struct Json {
    QByteArray text;

    static Json scalar(const QJsonValue& v) {
        const QByteArray array = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return {array.mid(1, array.size() - 2)};
    }
    static Json object(const std::vector<std::pair<const char*, Json>>& fields, int depth) {
        if (fields.empty()) return {"{}"};
        QByteArray out = "{\n";
        for (size_t i = 0; i < fields.size(); ++i) {
            out += indent(depth + 1) + scalar(QString::fromUtf8(fields[i].first)).text + ": " + fields[i].second.text;
            out += i + 1 < fields.size() ? ",\n" : "\n";
        }
        return {out + indent(depth) + "}"};
    }
    static Json array(const std::vector<Json>& items, int depth) {
        if (items.empty()) return {"[]"};
        QByteArray out = "[\n";
        for (size_t i = 0; i < items.size(); ++i)
            out += indent(depth + 1) + items[i].text + (i + 1 < items.size() ? ",\n" : "\n");
        return {out + indent(depth) + "]"};
    }
    static QByteArray indent(int depth) { return QByteArray(depth * 2, ' '); }
};

Json dump(const Briefing& brief) {
    std::vector<Json> sections;
    for (const BriefingSection& section : brief.sections()) {
        std::vector<Json> items;
        for (const BriefingItem& item : section.items)
            items.push_back(Json::object({{"id", Json::scalar(item.id)},
                                          {"markdown", Json::scalar(item.markdown)},
                                          {"suggestedTodoText", Json::scalar(item.suggestedTodoText())}},
                                         4));
        sections.push_back(Json::object({{"id", Json::scalar(section.id)},
                                         {"title", Json::scalar(section.title)},
                                         {"intro", Json::scalar(section.intro)},
                                         {"items", Json::array(items, 3)}},
                                        2));
    }
    std::vector<Json> actions;
    for (const BriefingActionItem& action : brief.actionItems())
        actions.push_back(Json::object({{"text", Json::scalar(action.text)},
                                        {"tag", action.tag ? Json::scalar(*action.tag) : Json{"null"}},
                                        {"done", Json::scalar(action.done)}},
                                       2));
    return Json::object({{"id", Json::scalar(brief.id)},
                         {"date", Json::scalar(brief.date)},
                         {"title", Json::scalar(brief.title)},
                         {"dateLabel", Json::scalar(brief.dateLabel())},
                         {"sections", Json::array(sections, 1)},
                         {"actionItems", Json::array(actions, 1)}},
                        0);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: morvelle-brief-dump FILE\n");
        return 2;
    }
    const std::optional<Briefing> brief = detail::parseBriefFile(args.at(1));
    const QByteArray out = brief ? dump(*brief).text : QByteArray("null");
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    std::fputc('\n', stdout);
    return 0;
}

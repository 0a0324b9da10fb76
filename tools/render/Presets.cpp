#include "tools/render/Presets.h"

#include <QCoreApplication>

// The figures and where they come from are in docs/tovex-render.md's preset table; the purposes are
// translated in the context TovexRender.
const std::vector<RenderPreset>& RenderPresets() {
    static const std::vector<RenderPreset> presets{
        {QStringLiteral("x"), 2, 8192, 5'000'000, 4, QStringLiteral("X"), 0, 0, false,
         QStringLiteral(QT_TRANSLATE_NOOP("TovexRender",
                                          "X (Twitter): up to 8,192 pixels a side, 5 MB, "
                                          "4 pictures a post"))},
        {QStringLiteral("weibo"), 2, 12000, 5'000'000, 18, QStringLiteral("微博"), 0, 0, false,
         QStringLiteral(QT_TRANSLATE_NOOP("TovexRender",
                                          "Weibo: long pictures under 5 MB, 18 pictures a post"))},
        {QStringLiteral("wechat"), 2, 8192, 0, 9, QStringLiteral("朋友圈"), 0, 0, false,
         QStringLiteral(QT_TRANSLATE_NOOP("TovexRender",
                                          "WeChat Moments: under 1,280 pixels wide so that "
                                          "WeChat keeps it sharp, 9 pictures a post"))},
        {QStringLiteral("xiaohongshu"), 2, 1432, 0, 18, QStringLiteral("小红书"), 3, 4, true,
         QStringLiteral(QT_TRANSLATE_NOOP("TovexRender",
                                          "Xiaohongshu: numbered 3:4 cards, 18 pictures "
                                          "a note"))},
        {QStringLiteral("phone"), 2, 4096, 0, 0, QString(), 0, 0, false,
         QStringLiteral(QT_TRANSLATE_NOOP("TovexRender",
                                          "phones' image viewers: textures up to 4,096 "
                                          "pixels"))},
    };
    return presets;
}

const RenderPreset* FindRenderPreset(const QString& name) {
    for (const RenderPreset& preset : RenderPresets())
        if (preset.name == name)
            return &preset;
    return nullptr;
}

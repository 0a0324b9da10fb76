// The figures of bench/reading_report.cpp, measured from Chromium's layout of the page's
// paragraphs: each character's box from a Range, lines told apart by their tops. Written as
// JSON into <pre id="figures"> for `chromium --headless --dump-dom`.
(function () {
    const kind = (c) => {
        if ("（〔［｛〈《「『【〖〘〚“‘｟〝".includes(c)) return "opening";
        if ("）〕］｝〉》」』】〗〙〛”’｠〞〟、，。．：；！？％～｡､ー".includes(c)) return "closing";
        if ("…—―⸺‥".includes(c)) return "inseparable";
        const code = c.codePointAt(0);
        if (c === " " || c === "\t") return "space";
        if (code < 0x2e80 && !(code >= 0x2000 && code < 0x2070) && !(code >= 0x2190 && code < 0x2c00))
            return "latin";
        return "ideograph";
    };
    const letterOrNumber = (c) => /[\p{L}\p{N}]/u.test(c);
    const em = parseFloat(getComputedStyle(document.body).fontSize);
    const f = { lines: 0, flush: 0, closingAtStart: 0, openingAtEnd: 0, splitInseparables: 0,
                pairs: {}, gaps: [] };
    for (const p of document.querySelectorAll("p")) {
        const node = p.firstChild;
        const text = node.data;
        const measureRight = p.getBoundingClientRect().right;
        const lines = [];
        let top = null;
        for (let i = 0; i < text.length; ) {
            const c = String.fromCodePoint(text.codePointAt(i));
            const range = document.createRange();
            range.setStart(node, i);
            range.setEnd(node, i + c.length);
            const rects = Array.from(range.getClientRects()).filter((r) => r.width > 0);
            if (rects.length && kind(c) !== "space") {
                const r = rects[rects.length - 1];
                if (top === null || Math.abs(r.top - top) > em / 2) {
                    lines.push([]);
                    top = r.top;
                }
                lines[lines.length - 1].push({ index: i, c, left: r.left, right: r.right });
            }
            i += c.length;
        }
        lines.forEach((line, l) => {
            const last = l + 1 === lines.length;
            if (!last) {
                f.lines++;
                const end = line[line.length - 1];
                if (Math.abs(end.right - measureRight) <= 1) f.flush++;
                if (kind(end.c) === "opening") f.openingAtEnd++;
                const next = lines[l + 1][0];
                if (kind(next.c) === "inseparable" && text[next.index - 1] === next.c)
                    f.splitInseparables++;
            }
            if (l > 0 && kind(line[0].c) === "closing") f.closingAtStart++;
            for (let b = 0; b + 1 < line.length; b++) {
                const a = line[b], c = line[b + 1];
                if (c.index !== a.index + a.c.length) continue;
                const pair = a.c + c.c;
                const punctuation = (i) => i >= 0 && i < text.length &&
                    ["opening", "closing"].includes(kind(text[i]));
                const alone = !punctuation(a.index - 1) && !punctuation(c.index + 1);
                if (alone && (pair === "。」" || pair === "，“" || pair === "）。"))
                    (f.pairs[pair] = f.pairs[pair] || []).push((c.right - a.left) / em);
                const hanLatin = (kind(a.c) === "ideograph" && kind(c.c) === "latin" && letterOrNumber(c.c)) ||
                                 (kind(c.c) === "ideograph" && kind(a.c) === "latin" && letterOrNumber(a.c));
                if (hanLatin) f.gaps.push((c.left - a.right) / em);
            }
        });
    }
    const out = document.createElement("pre");
    out.id = "figures";
    out.textContent = JSON.stringify(f);
    document.body.appendChild(out);
})();

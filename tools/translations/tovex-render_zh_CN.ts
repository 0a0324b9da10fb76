<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>TovexRender</name>
    <message>
        <source>X (Twitter): up to 8,192 pixels a side, 5 MB, 4 pictures a post</source>
        <translation>X（推特）：每边最多 8,192 像素，5 MB，每条最多 4 张</translation>
    </message>
    <message>
        <source>Weibo: long pictures under 5 MB, 18 pictures a post</source>
        <translation>微博：长图，每张小于 5 MB，每条最多 18 张</translation>
    </message>
    <message>
        <source>WeChat Moments: under 1,280 pixels wide so that WeChat keeps it sharp, 9 pictures a post</source>
        <translation>微信朋友圈：宽度小于 1,280 像素，微信不再压缩变糊，每条最多 9 张</translation>
    </message>
    <message>
        <source>Xiaohongshu: numbered 3:4 cards, 18 pictures a note</source>
        <translation>小红书：带编号的 3:4 卡片，每篇笔记最多 18 张</translation>
    </message>
    <message>
        <source>phones&apos; image viewers: textures up to 4,096 pixels</source>
        <translation>手机看图：纹理每边最多 4,096 像素</translation>
    </message>
    <message>
        <source>(tovex-render --help lists the options)</source>
        <translation>（tovex-render --help 列出所有选项）</translation>
    </message>
    <message>
        <source>not a colour #RRGGBB: %1</source>
        <translation>不是 #RRGGBB 格式的颜色：%1</translation>
    </message>
    <message>
        <source>--%1 takes a whole number from %2 to %3</source>
        <translation>--%1 需要 %2 到 %3 之间的整数</translation>
    </message>
    <message>
        <source>--max-bytes takes a size above 0 such as 5M, 800K or 1048576</source>
        <translation>--max-bytes 需要大于 0 的大小，例如 5M、800K 或 1048576</translation>
    </message>
    <message>
        <source>--card takes a shape such as 3:4</source>
        <translation>--card 需要宽高比，例如 3:4</translation>
    </message>
    <message>
        <source>Makes the picture that tovex&apos;s &quot;开始转换&quot; makes of a text: the same length limit, footer, layout and JPEG encoding, without a window. INPUT is a text file, or - for standard input (a byte-order mark chooses UTF-8 or UTF-16; without one UTF-8 unless it is not valid UTF-8, then GBK/GB18030). The picture goes beside the input as INPUT.jpg unless -o says otherwise; for input - to standard output.</source>
        <translation>不开窗口，生成与 tovex 的“开始转换”相同的文字图片：同样的长度限制、结尾文字、排版和 JPEG 编码。INPUT 是文本文件，或用 - 表示标准输入（有字节顺序标记时按 UTF-8 或 UTF-16 读取；没有时按 UTF-8，不是有效的 UTF-8 则按 GBK/GB18030）。图片默认保存在输入文件旁边，名为 INPUT.jpg，可用 -o 另行指定；输入为 - 时写到标准输出。</translation>
    </message>
    <message>
        <source>Displays this help.</source>
        <translation>显示本帮助。</translation>
    </message>
    <message>
        <source>Displays the version.</source>
        <translation>显示版本。</translation>
    </message>
    <message>
        <source>Write FILE (- for standard output).</source>
        <translation>写入 FILE（- 表示标准输出）。</translation>
    </message>
    <message>
        <source>Bold.</source>
        <translation>粗体。</translation>
    </message>
    <message>
        <source>Italic.</source>
        <translation>斜体。</translation>
    </message>
    <message>
        <source>Underlined.</source>
        <translation>下划线。</translation>
    </message>
    <message>
        <source>Struck out.</source>
        <translation>删除线。</translation>
    </message>
    <message>
        <source>Text colour (default the window&apos;s).</source>
        <translation>文字颜色（默认与窗口相同）。</translation>
    </message>
    <message>
        <source>Background colour.</source>
        <translation>背景颜色。</translation>
    </message>
    <message>
        <source>Pixel ratio, 0.5 to 4: the window&apos;s picture on a screen of that density (default 1).</source>
        <translation>像素比，0.5 到 4：窗口在该密度屏幕上生成的图片（默认 1）。</translation>
    </message>
    <message>
        <source>Leave out the three footer lines.</source>
        <translation>不加结尾的三行文字。</translation>
    </message>
    <message>
        <source>Input encoding: gbk or utf-8.</source>
        <translation>输入编码：gbk 或 utf-8。</translation>
    </message>
    <message>
        <source>Several pictures of at most PIXELS each, NAME-1 ... NAME-N, cut between lines, at a paragraph&apos;s end where one falls in a piece&apos;s last quarter.</source>
        <translation>分成多张图片，每张最高 PIXELS，命名为 NAME-1 … NAME-N；只在行与行之间切分，若某张的最后四分之一处有段落结尾，就在段落结尾处切分。</translation>
    </message>
    <message>
        <source>Pictures of one shape, WIDTH:HEIGHT such as 3:4: cut to that height and filled up with the background.</source>
        <translation>统一形状的图片，宽:高，例如 3:4：按该高度切分，不足部分用背景色补齐。</translation>
    </message>
    <message>
        <source>Write &quot;i/N&quot; small in each picture&apos;s bottom band.</source>
        <translation>在每张图片底部用小字写上“i/N”。</translation>
    </message>
    <message>
        <source>jpg or png (default from the output&apos;s name, else jpg).</source>
        <translation>jpg 或 png（默认按输出文件的扩展名，否则为 jpg）。</translation>
    </message>
    <message>
        <source>JPEG chroma sampling: 420 (default) or 444.</source>
        <translation>JPEG 色度采样：420（默认）或 444。</translation>
    </message>
    <message>
        <source>Lower the JPEG quality in steps of 5, not below 40, until every picture is at most SIZE (5M, 800K: decimal; 5MiB: binary).</source>
        <translation>按每次 5 降低 JPEG 质量（不低于 40），直到每张图片不超过 SIZE（5M、800K 为十进制；5MiB 为二进制）。</translation>
    </message>
    <message>
        <source>A named set of the options above (see --list-presets); options given as well win.</source>
        <translation>上述选项的预设组合（见 --list-presets）；同时给出的选项优先。</translation>
    </message>
    <message>
        <source>List the presets and exit.</source>
        <translation>列出预设并退出。</translation>
    </message>
    <message>
        <source>Also put the (first) picture on the desktop&apos;s clipboard.</source>
        <translation>同时把（第一张）图片放到桌面的剪贴板上。</translation>
    </message>
    <message>
        <source>no input</source>
        <translation>没有输入文件</translation>
    </message>
    <message>
        <source>unknown preset %1; --list-presets lists them</source>
        <translation>没有名为 %1 的预设；--list-presets 列出所有预设</translation>
    </message>
    <message>
        <source>--scale takes a pixel ratio from 0.5 to 4</source>
        <translation>--scale 需要 0.5 到 4 之间的像素比</translation>
    </message>
    <message>
        <source>--encoding is gbk or utf-8</source>
        <translation>--encoding 只能是 gbk 或 utf-8</translation>
    </message>
    <message>
        <source>--format is jpg or png</source>
        <translation>--format 只能是 jpg 或 png</translation>
    </message>
    <message>
        <source>--subsampling is 420 or 444</source>
        <translation>--subsampling 只能是 420 或 444</translation>
    </message>
    <message>
        <source>--max-bytes works on JPEG quality; it does not apply to PNG</source>
        <translation>--max-bytes 通过 JPEG 质量控制大小，不适用于 PNG</translation>
    </message>
    <message>
        <source>several pictures cannot go to standard output: give -o NAME</source>
        <translation>多张图片不能写到标准输出：请用 -o NAME 指定名称</translation>
    </message>
    <message>
        <source>%1 is a disk; the picture is not written onto it</source>
        <translation>%1 是磁盘设备，不会把图片写到上面</translation>
    </message>
    <message>
        <source>even at quality %1 a picture is larger than %2 bytes; try a smaller --max-height or --scale</source>
        <translation>质量降到 %1 时仍有图片大于 %2 字节；请减小 --max-height 或 --scale</translation>
    </message>
    <message>
        <source>unknown font family &quot;%1&quot;</source>
        <translation>没有字体“%1”</translation>
    </message>
    <message>
        <source>rendering...</source>
        <translation>正在生成图片……</translation>
    </message>
    <message>
        <source>quality %1, so that every picture is at most %2 bytes</source>
        <translation>质量为 %1，使每张图片不超过 %2 字节</translation>
    </message>
    <message>
        <source>wrote %1</source>
        <translation>已写入 %1</translation>
    </message>
    <message>
        <source>%1 pictures, more than one post on %2 takes (at most %3)</source>
        <translation>共 %1 张，超过%2每条最多 %3 张</translation>
    </message>
    <message>
        <source>there is no clipboard here</source>
        <translation>这里没有剪贴板</translation>
    </message>
    <message>
        <source>the picture is written but not on the clipboard: %1</source>
        <translation>图片已保存，但没有放到剪贴板上：%1</translation>
    </message>
    <message>
        <source>%1 did not start</source>
        <translation>%1 没有启动</translation>
    </message>
    <message>
        <source>on Wayland the clipboard takes wl-copy (Debian&apos;s wl-clipboard)</source>
        <translation>在 Wayland 下使用剪贴板需要 wl-copy（Debian 的 wl-clipboard 软件包）</translation>
    </message>
    <message>
        <source>no desktop (neither DISPLAY nor WAYLAND_DISPLAY is set)</source>
        <translation>没有桌面（DISPLAY 和 WAYLAND_DISPLAY 都没有设置）</translation>
    </message>
    <message>
        <source>the picture would be %1 pixels tall, more than a %2 can be: written as %3 pictures cut between lines</source>
        <translation>图片会有 %1 像素高，超过 %2 能容纳的高度：已在行间分成 %3 张图片</translation>
    </message>
    <message>
        <source>no installed font draws %1: the picture shows boxes there</source>
        <translation>没有已安装的字体能显示 %1：图片上这些字符显示为方框</translation>
    </message>
    <message>
        <source>the display %1 cannot be reached</source>
        <translation>无法连接显示器 %1</translation>
    </message>
    <message>
        <source>preset %1 keeps every picture under %2 bytes by JPEG quality, which a PNG does not have: write a .jpg</source>
        <translation>预设 %1 靠调低 JPEG 质量让每张图片小于 %2 字节，PNG 没有质量可调：请写成 .jpg</translation>
    </message>
    <message>
        <source>Cannot read standard input.</source>
        <translation>无法读取标准输入。</translation>
    </message>
    <message>
        <source>the picture %1 would overwrite its input %2</source>
        <translation>图片 %1 会覆盖输入文件 %2，没有写入</translation>
    </message>
    <message>
        <source>Cannot write %1. %2</source>
        <translation>无法写入%1。%2</translation>
    </message>
    <message>
        <source>to standard output</source>
        <translation>标准输出</translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;. %2</source>
        <translation>无法写入“%1”。%2</translation>
    </message>
    <message>
        <source>--card %1:%2 makes pictures %3 pixels tall</source>
        <translation>--card %1:%2 的图片高 %3 像素</translation>
    </message>
    <message>
        <source>pieces of at most %1 pixels</source>
        <translation>每张最多 %1 像素高</translation>
    </message>
    <message>
        <source>%1: too short for %2 (%3 pixels)</source>
        <translation>%1，放不下%2（需要 %3 像素）</translation>
    </message>
    <message>
        <source>one line of text</source>
        <translation>一行文字</translation>
    </message>
    <message>
        <source>the footer&apos;s %1 lines; --no-footer leaves them out</source>
        <translation>结尾的 %1 行（--no-footer 可以不加结尾）</translation>
    </message>
    <message>
        <source>Cannot create file</source>
        <translation>无法创建文件</translation>
    </message>
    <message>
        <source>Cannot open file</source>
        <translation>无法打开文件</translation>
    </message>
    <message>
        <source>Cannot read file</source>
        <translation>无法读取文件</translation>
    </message>
    <message>
        <source>PNG error:</source>
        <translation>PNG 错误：</translation>
    </message>
    <message>
        <source>JPEG error</source>
        <translation>JPEG 错误</translation>
    </message>
    <message>
        <source>%1 changed into a file while it was opened; nothing was written</source>
        <translation>%1 在打开时变成了普通文件：什么也没有写入</translation>
    </message>
    <message>
        <source>pictures of this name from an earlier run, not of this text: %1 (%2 in all)</source>
        <translation>这些同名图片是以前生成的，不是这段文字的：%1（共 %2 张）</translation>
    </message>
    <message>
        <source>--copy takes one input</source>
        <translation>--copy 只能用于一个输入</translation>
    </message>
    <message>
        <source>with several inputs, -o names the folder for their pictures</source>
        <translation>有多个输入时，-o 指定存放图片的文件夹</translation>
    </message>
    <message>
        <source>%1 and %2 would give pictures of one name</source>
        <translation>%1 和 %2 会生成同名的图片</translation>
    </message>
    <message>
        <source>The text file, or -. Several text files are converted in one run, side by side on every core, each picture beside its text or in the folder -o names.</source>
        <translation>文本文件，或用 - 表示标准输入。多个文本文件在一次运行中转换，每个处理器核心同时转换一个，每张图片放在各自的文本旁边，或放在 -o 指定的文件夹里。</translation>
    </message>
    <message>
        <source>%1 of %2 texts converted</source>
        <translation>共 %2 段文字，转换了 %1 段</translation>
    </message>
    <message>
        <source>Write each picture into DIR under its text&apos;s name (for several inputs -o DIR does the same).</source>
        <translation>把每张图片以其文本的名字写入 DIR（有多个输入时 -o DIR 也一样）。</translation>
    </message>
    <message>
        <source>-o and --output-dir: give one of them</source>
        <translation>-o 和 --output-dir 只能给出其一</translation>
    </message>
    <message>
        <source>standard input (-) can be given once</source>
        <translation>标准输入（-）只能给出一次</translation>
    </message>
    <message>
        <source>Font family (default %1).</source>
        <translation>字体（默认 %1）。</translation>
    </message>
    <message>
        <source>Font size in pixels (default %1).</source>
        <translation>字号，单位为像素（默认 %1）。</translation>
    </message>
    <message>
        <source>JPEG quality, 1 to 100 (default %1).</source>
        <translation>JPEG 质量，1 到 100（默认 %1）。</translation>
    </message>
    <message>
        <source>box (default): set as the window&apos;s text box sets it; reading: typeset for reading on a phone, %1 pixels wide at ratio 1 (a preset keeps its own width), %2 hanzi a line, justified, by the rules of Chinese typography.</source>
        <translation>box（默认）：按窗口文本框的样子排版；reading：按中文排版规则为手机阅读排版，比例 1 时宽 %1 像素（预设保持自己的宽度），每行 %2 个汉字，两端对齐。</translation>
    </message>
    <message>
        <source>With --layout reading: paper (default, warm light) or night (dark).</source>
        <translation>与 --layout reading 同用：paper（默认，暖色浅底）或 night（深色）。</translation>
    </message>
    <message>
        <source>With --layout reading: a larger, bold first line.</source>
        <translation>与 --layout reading 同用：较大的粗体首行。</translation>
    </message>
    <message>
        <source>With --layout reading: a smaller line under the title (author, date).</source>
        <translation>与 --layout reading 同用：标题下较小的一行（作者、日期）。</translation>
    </message>
    <message>
        <source>--layout is box or reading</source>
        <translation>--layout 只能是 box 或 reading</translation>
    </message>
    <message>
        <source>--%1 goes with --layout reading</source>
        <translation>--%1 只能与 --layout reading 同用</translation>
    </message>
    <message>
        <source>--%1 sets the text box&apos;s font; --layout reading sizes its text to the width</source>
        <translation>--%1 设置的是文本框的字体；--layout reading 按宽度决定字号</translation>
    </message>
    <message>
        <source>--theme is paper or night</source>
        <translation>--theme 只能是 paper 或 night</translation>
    </message>
</context>
</TS>

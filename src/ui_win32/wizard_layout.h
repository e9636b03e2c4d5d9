#pragma once
// The wizard form's layout as one table: every window of the form with its parent, place,
// size, caption, font, colour, tab order and state at creation. The Win32 window builds
// itself from it row by row, and the Qt layout (src/ui/wizard_form.ui) can be checked
// against it. Coordinates are pixels relative to the parent.

#include <array>
#include <cstdint>

namespace zar::layout {

// Every window of the form; the value is the control's id and its row in kControls.
enum TControlId : int {
  kNone = -1,
  TabSheet1, TabSheet2, TabSheet3,
  Panel1, Panel2, Panel3, Panel4, Panel5, Panel6,
  Label1, Label2, CheckBox1, Bevel3, BitBtn1, Btnclose, Memo1,
  Label4, Label6, rbtn1, rbtn2, rbtn3, Label5, Edit1, BitBtn5, Bevel2, BitBtn6, BitBtn3, BitBtn4, Memo2,
  Label7, Label8, Label9, pbar, Bevel4, BitBtn7, BitBtn8, Memo3,
  kControlCount
};

enum class TKind { Page, Panel, Label, CheckBox, Button, Edit, Memo, Bevel, Progress };
enum class TFont { Normal, Title };
enum class TColour { Black, Blue };

struct TControlRow {
  TControlId Id;
  const char* Name;
  TKind Kind;
  TControlId Parent;
  int X, Y, W, H;
  const char* Caption;  // UTF-8; nullptr for none
  TFont Font;
  TColour Colour;
  int TabOrder;  // among the children of Parent
  bool Visible;
  bool Enabled;
};

inline constexpr int kClientWidth = 514;
inline constexpr int kClientHeight = 384;
inline constexpr char kFormCaption[] = "Frmsetup";
// Fonts: "宋体" and "隶书", GB2312 character set; heights are character heights.
inline constexpr char kNormalFace[] = "宋体";
inline constexpr int kNormalHeight = 14;
inline constexpr char kTitleFace[] = "隶书";
inline constexpr int kTitleHeight = 19;

// The licence text of Memo1, twelve lines.
inline constexpr char kLicenceText[] =
    "\n【授权协议】\n\n本软件由星河软件工作室制作，其著作权归星河软件工作室所有，\n"
    "本产品受中华人民共和国著作权法及相关法律法规的保护。\n\n"
    "对于因使用本软件或无法使用本软件而造成的任何直接或间接损失，\n星河软件工作室均不承担任何责任。\n\n"
    "本软件不附带任何其他程序，不含任何插件，也不含任何广告。\n \n"
    "如果您对本协议有任何疑问，请不要安装本软件，并与作者联系。";

using enum TKind;
using enum TFont;
using enum TColour;

// Rows in id order; children after their parent.
inline constexpr std::array<TControlRow, kControlCount> kControls{{
    // The pages of PageControl1 (hidden tabs): each page's client area is 506 x 376.
    {TabSheet1, "TabSheet1", Page, kNone, 4, 4, 506, 376, nullptr, Normal, Black, 0, true, true},
    {TabSheet2, "TabSheet2", Page, kNone, 4, 4, 506, 376, nullptr, Normal, Black, 1, false, true},
    {TabSheet3, "TabSheet3", Page, kNone, 4, 4, 506, 376, nullptr, Normal, Black, 2, false, true},
    {Panel1, "Panel1", Panel, TabSheet1, 0, 0, 506, 61, nullptr, Normal, Black, 0, true, true},
    {Panel2, "Panel2", Panel, TabSheet1, 0, 281, 506, 95, nullptr, Normal, Black, 1, true, true},
    {Panel3, "Panel3", Panel, TabSheet2, 0, 0, 506, 61, nullptr, Normal, Black, 0, true, true},
    {Panel4, "Panel4", Panel, TabSheet2, 0, 281, 506, 95, nullptr, Normal, Black, 1, true, true},
    {Panel5, "Panel5", Panel, TabSheet3, 0, 0, 506, 61, nullptr, Normal, Black, 0, true, true},
    {Panel6, "Panel6", Panel, TabSheet3, 0, 281, 506, 95, nullptr, Normal, Black, 1, true, true},
    // Licence page.
    {Label1, "Label1", Label, Panel1, 18, 12, 84, 19, "许可协议", Title, Black, 0, true, true},
    {Label2, "Label2", Label, Panel1, 41, 39, 224, 14, "在安装本程序前，请阅读授权协议。", Normal, Black, 1, true, true},
    {CheckBox1, "CheckBox1", CheckBox, Panel2, 32, 3, 300, 18, " 您必须接受【授权协议】才能安装此软件。", Normal, Blue, 2, true, true},
    {Bevel3, "Bevel3", Bevel, Panel2, 4, 32, 497, 8, nullptr, Normal, Black, 3, true, true},
    {BitBtn1, "BitBtn1", Button, Panel2, 292, 50, 83, 32, "我接受", Normal, Black, 0, true, false},
    {Btnclose, "Btnclose", Button, Panel2, 396, 50, 82, 32, "取消", Normal, Black, 1, true, true},
    {Memo1, "Memo1", Memo, TabSheet1, 0, 61, 506, 220, kLicenceText, Normal, Black, 2, true, true},
    // Parameters page.
    {Label4, "Label4", Label, Panel3, 18, 12, 84, 19, "参数设置", Title, Black, 3, true, true},
    {Label6, "Label6", Label, Panel3, 44, 36, 70, 14, "安装类型：", Normal, Black, 4, true, true},
    {rbtn1, "rbtn1", CheckBox, Panel3, 124, 34, 70, 18, "单机版", Normal, Black, 0, false, true},
    {rbtn2, "rbtn2", CheckBox, Panel3, 204, 34, 112, 18, "网络版客户端", Normal, Black, 1, false, true},
    {rbtn3, "rbtn3", CheckBox, Panel3, 324, 34, 112, 18, "网络版服务端", Normal, Black, 2, false, true},
    {Label5, "Label5", Label, Panel4, 18, 9, 70, 14, "安装目录：", Normal, Blue, 5, true, true},
    {Edit1, "Edit1", Edit, Panel4, 86, 6, 340, 22, "Edit1", Normal, Black, 2, true, true},
    {BitBtn5, "BitBtn5", Button, Panel4, 433, 6, 63, 24, "浏览...", Normal, Black, 3, true, true},
    {Bevel2, "Bevel2", Bevel, Panel4, 4, 32, 497, 8, nullptr, Normal, Black, 6, true, true},
    {BitBtn6, "BitBtn6", Button, Panel4, 180, 50, 83, 32, "上一步", Normal, Black, 4, true, true},
    {BitBtn3, "BitBtn3", Button, Panel4, 292, 50, 83, 32, "安装", Normal, Black, 0, true, true},
    {BitBtn4, "BitBtn4", Button, Panel4, 404, 50, 82, 32, "取消", Normal, Black, 1, true, true},
    {Memo2, "Memo2", Memo, TabSheet2, 0, 61, 506, 220, "", Normal, Black, 2, true, true},
    // Install page.
    {Label7, "Label7", Label, Panel5, 18, 12, 147, 19, "程序正在安装：", Title, Black, 0, true, true},
    {Label8, "Label8", Label, Panel5, 41, 39, 224, 14, "程序安装过程中，请不要随意中断。", Normal, Black, 1, true, true},
    {Label9, "Label9", Label, Panel6, 20, 9, 70, 14, "安装进度：", Normal, Blue, 3, true, true},
    {pbar, "pbar", Progress, Panel6, 89, 8, 391, 13, nullptr, Normal, Black, 2, true, true},
    {Bevel4, "Bevel4", Bevel, Panel6, 4, 32, 497, 24, nullptr, Normal, Black, 4, true, true},
    {BitBtn7, "BitBtn7", Button, Panel6, 292, 50, 83, 32, "完成", Normal, Black, 0, true, true},
    {BitBtn8, "BitBtn8", Button, Panel6, 396, 50, 82, 32, "关闭", Normal, Black, 1, true, true},
    {Memo3, "Memo3", Memo, TabSheet3, 0, 61, 506, 220, "", Normal, Black, 2, true, true},
}};

}  // namespace zar::layout

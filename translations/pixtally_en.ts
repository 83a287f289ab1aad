<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ColumnTexts</name>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>文件夹名</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>数量</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>像素尺寸</source>
        <translation>Pixels</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>色深</source>
        <translation>Colour depth</translation>
    </message>
    <message>
        <source>面积(㎡)</source>
        <translation>Area (m²)</translation>
    </message>
    <message>
        <source>单价(元/㎡)</source>
        <translation>Unit price (yuan/m²)</translation>
    </message>
    <message>
        <source>文件路径</source>
        <translation>Folder path</translation>
    </message>
    <message>
        <source>金额</source>
        <translation>Amount</translation>
    </message>
</context>
<context>
    <name>CustomerTexts</name>
    <message>
        <source>客户资料已在其他窗口（或其他电脑）中被修改。选择“是”用本窗口的客户资料覆盖；选择“否”保留对方的修改，放弃本窗口的修改。</source>
        <translation>The customer list was changed in another window (or on another computer). Choose “Yes” to replace it with this window’s customers; choose “No” to keep the other changes and drop this window’s.</translation>
    </message>
    <message>
        <source>客户名不能为空。</source>
        <translation>Enter a customer name.</translation>
    </message>
    <message>
        <source>单价不能为空。</source>
        <translation>Enter a unit price.</translation>
    </message>
    <message>
        <source>已有重复的客户名称，请修改后再添加。</source>
        <translation>A customer with this name already exists. Change the name, then add it.</translation>
    </message>
    <message>
        <source>没有选中要修改的记录！</source>
        <translation>Select the customer to change first.</translation>
    </message>
    <message>
        <source>没有导出的数据。</source>
        <translation>There is nothing to export.</translation>
    </message>
    <message>
        <source>导出成功！</source>
        <translation>Export complete.</translation>
    </message>
    <message>
        <source>导出失败！稍后再试。</source>
        <translation>The export failed. Try again later.</translation>
    </message>
    <message>
        <source>导入成功！</source>
        <translation>Import complete.</translation>
    </message>
    <message>
        <source>导入失败！稍后再试。</source>
        <translation>The import failed. Try again later.</translation>
    </message>
    <message>
        <source>原文件无法读取</source>
        <translation>the existing file cannot be read</translation>
    </message>
    <message>
        <source>同名文件太多</source>
        <translation>too many files with this name</translation>
    </message>
    <message>
        <source>添加新客户...</source>
        <translation>Add a customer...</translation>
    </message>
    <message>
        <source>客户信息导出</source>
        <translation>Customers</translation>
    </message>
    <message>
        <source>文本文件(*.bak)</source>
        <translation>Text files (*.bak)</translation>
    </message>
</context>
<context>
    <name>ExportTexts</name>
    <message>
        <source>没有导出的数据。</source>
        <translation>There is nothing to export.</translation>
    </message>
    <message>
        <source>导出内容</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>导出成功，是否现在查看导出内容？</source>
        <translation>Export complete. Open the file now?</translation>
    </message>
    <message>
        <source>Excel文件 (*.xlsx)</source>
        <translation>Excel workbooks (*.xlsx)</translation>
    </message>
    <message>
        <source>数据已成功导出到Excel表格中！是否现在查看?</source>
        <translation>The list was exported to an Excel workbook. Open it now?</translation>
    </message>
    <message>
        <source>导出数据错误！</source>
        <translation>The export failed.</translation>
    </message>
</context>
<context>
    <name>FileLockTexts</name>
    <message>
        <source>另一个窗口正在写入此文件，请稍后再试</source>
        <translation>another window is writing this file; try again in a moment</translation>
    </message>
    <message>
        <source>无法创建锁文件 %1</source>
        <translation>cannot create the lock file %1</translation>
    </message>
    <message>
        <source>无法锁定文件 %1</source>
        <translation>cannot lock the file %1</translation>
    </message>
</context>
<context>
    <name>FileTexts</name>
    <message>
        <source>无法写入文件：%1（%2）</source>
        <translation>Cannot write the file %1 (%2)</translation>
    </message>
    <message>
        <source>原文件无法读取</source>
        <translation>the existing file cannot be read</translation>
    </message>
</context>
<context>
    <name>ListCommandTexts</name>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>保存清单</source>
        <translation>Save List</translation>
    </message>
    <message>
        <source>文件覆盖询问</source>
        <translation>Replace File</translation>
    </message>
    <message>
        <source>导入清单</source>
        <translation>Open List</translation>
    </message>
    <message>
        <source>恢复清单</source>
        <translation>Restore List</translation>
    </message>
    <message>
        <source>关闭时间</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>客户名称</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>文件数</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>总金额</source>
        <translation>Total amount</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
</context>
<context>
    <name>ListFileTexts</name>
    <message>
        <source>无法打开清单文件：%1</source>
        <translation>Cannot open the list file %1</translation>
    </message>
    <message>
        <source>无法读取清单文件：%1</source>
        <translation>Cannot read the list file %1</translation>
    </message>
    <message>
        <source>没有需要保存的数据！</source>
        <translation>There is nothing to save.</translation>
    </message>
    <message>
        <source>未设置客户名，是否以没有客户名保存当前清单？</source>
        <translation>No customer is chosen. Save the list without a customer?</translation>
    </message>
    <message>
        <source>%1 已经存在，要替换它吗？</source>
        <translation>%1 already exists. Replace it?</translation>
    </message>
    <message>
        <source>清单已经保存成功！如果要重新打开清单，请选择【导入清单】。</source>
        <translation>The list is saved. To open it again, choose Open List.</translation>
    </message>
    <message>
        <source>当前清单中已有数据，导入新清单将会清空已有的数据，是否继续导入?</source>
        <translation>The list is not empty. Opening another list replaces its rows. Open it anyway?</translation>
    </message>
    <message>
        <source>没有可以恢复的上次清单！</source>
        <translation>There is no last list to restore.</translation>
    </message>
    <message>
        <source>%1

当前清单未能保存为上次清单，仍然关闭吗？选择“否”可以先用【保存清单】另存当前清单。</source>
        <translation>%1

The list could not be kept as the last list. Close anyway? Choose “No” to save it first with Save List.</translation>
    </message>
    <message>
        <source>清单文件 (*.vlf);;All files (*)</source>
        <translation>Lists (*.vlf);;All files (*)</translation>
    </message>
    <message>
        <source>清单文件(*.vlf);;所有文件 (*)</source>
        <translation>Lists (*.vlf);;All files (*)</translation>
    </message>
    <message>
        <source>清单已经保存成功，但客户名称和备注未能保存：
%1</source>
        <translation>The list was saved, but its customer and note could not be:
%1</translation>
    </message>
    <message>
        <source>无法建立文件夹</source>
        <translation>cannot create the folder</translation>
    </message>
    <message>
        <source>无法建立清单文件</source>
        <translation>cannot create the list file</translation>
    </message>
    <message>
        <source>无法建立恢复文件</source>
        <translation>cannot create the recovery file</translation>
    </message>
</context>
<context>
    <name>PrintLayoutTexts</name>
    <message>
        <source>表格太宽，已超出页边距。</source>
        <translation>The table is too wide and runs into the page margins.</translation>
    </message>
</context>
<context>
    <name>PrompterTexts</name>
    <message>
        <source>提示</source>
        <translation>Pixtally</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>QuoteTexts</name>
    <message>
        <source>合计:</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>备注:%1</source>
        <translation>Note: %1</translation>
    </message>
    <message>
        <source>客户名称：%1</source>
        <translation>Customer: %1</translation>
    </message>
    <message>
        <source>合计</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>扫描结果：</source>
        <translation>Scan results:</translation>
    </message>
    <message numerus="yes">
        <source>共扫描%1个文件，总面积%2平方米，总金额%3元</source>
        <translation>
            <numerusform>%1 file scanned, total area %2 square metres, total amount %3 yuan</numerusform>
            <numerusform>%1 files scanned, total area %2 square metres, total amount %3 yuan</numerusform>
        </translation>
    </message>
    <message>
        <source>清单共有 %1 行，超过 Excel 工作表所能容纳的 %2 行，无法导出。</source>
        <translation>The list has %1 rows, more than the %2 an Excel sheet holds. It cannot be exported.</translation>
    </message>
    <message>
        <source>扫描：%1  打印：%2</source>
        <translation>Scanned: %1  Printed: %2</translation>
    </message>
</context>
<context>
    <name>RowTexts</name>
    <message>
        <source>%1位</source>
        <translation>%1-bit</translation>
    </message>
</context>
<context>
    <name>UnitTexts</name>
    <message>
        <source>米(m)</source>
        <translation>Metres (m)</translation>
    </message>
    <message>
        <source>英寸(inch)</source>
        <translation>Inches (inch)</translation>
    </message>
    <message>
        <source>厘米(cm)</source>
        <translation>Centimetres (cm)</translation>
    </message>
    <message>
        <source>宽(m)</source>
        <translation>Width (m)</translation>
    </message>
    <message>
        <source>宽(inch)</source>
        <translation>Width (inch)</translation>
    </message>
    <message>
        <source>宽(cm)</source>
        <translation>Width (cm)</translation>
    </message>
    <message>
        <source>高(m)</source>
        <translation>Height (m)</translation>
    </message>
    <message>
        <source>高(inch)</source>
        <translation>Height (inch)</translation>
    </message>
    <message>
        <source>高(cm)</source>
        <translation>Height (cm)</translation>
    </message>
</context>
<context>
    <name>ZipTexts</name>
    <message>
        <source>无法初始化压缩</source>
        <translation>cannot start compressing</translation>
    </message>
    <message>
        <source>压缩失败</source>
        <translation>compressing failed</translation>
    </message>
    <message>
        <source>压缩包中的一项超过 zip 文件所能记录的 %1 字节</source>
        <translation>a part of the workbook is larger than the %1 bytes a zip file can record</translation>
    </message>
    <message>
        <source>文件超过 zip 文件所能记录的 %1 字节</source>
        <translation>the file is larger than the %1 bytes a zip file can record</translation>
    </message>
</context>
<context>
    <name>pixtally::AboutDialog</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>图片尺寸统计工具1.8 版</source>
        <translation>Pixtally 1.8</translation>
    </message>
    <message>
        <source>本软件能对文件夹里的图片自动扫描尺寸并统计出面积和价</source>
        <translation>Pixtally scans the pictures in a folder for their printed size,</translation>
    </message>
    <message>
        <source>格，是冲印、影楼、后期制作、设计工作室等行业的必备工具。</source>
        <translation>area and price: made for photo labs, studios, retouchers and design offices.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>pixtally::CalculatorPage</name>
    <message>
        <source>像素尺寸：</source>
        <translation>Pixel size:</translation>
    </message>
    <message>
        <source>宽</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>像素</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>高</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>像素/英寸</source>
        <translation>pixels/inch</translation>
    </message>
    <message>
        <source>输出尺寸：</source>
        <translation>Printed size:</translation>
    </message>
    <message>
        <source>厘米</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>面积</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>㎡</source>
        <translation>m²</translation>
    </message>
    <message>
        <source>计算价格：</source>
        <translation>Price:</translation>
    </message>
    <message>
        <source>数量</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>单价</source>
        <translation>Unit price</translation>
    </message>
    <message>
        <source>元/㎡</source>
        <translation>yuan/m²</translation>
    </message>
    <message>
        <source>总金额</source>
        <translation>Total amount</translation>
    </message>
    <message>
        <source>元</source>
        <translation>yuan</translation>
    </message>
</context>
<context>
    <name>pixtally::CustomerDialog</name>
    <message>
        <source>添加客户</source>
        <translation>Customers</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>客户名称</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>默认单价(元/㎡)</source>
        <translation>Default unit price (yuan/m²)</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>单价</source>
        <translation>Unit price</translation>
    </message>
    <message>
        <source>元/㎡</source>
        <translation>yuan/m²</translation>
    </message>
    <message>
        <source>客户“%1”尚未添加，是否添加？</source>
        <translation>Customer “%1” has not been added yet. Add it?</translation>
    </message>
    <message>
        <source>客户“%1”的新单价尚未修改，是否修改？</source>
        <translation>The new unit price of customer “%1” has not been applied yet. Change it?</translation>
    </message>
</context>
<context>
    <name>pixtally::FolderScan</name>
    <message>
        <source>状态：扫描中...</source>
        <translation>Status: scanning...</translation>
    </message>
    <message>
        <source>状态：就绪</source>
        <translation>Status: ready</translation>
    </message>
    <message>
        <source>请先输入或选择要扫描的文件夹。</source>
        <translation>Type or choose the folder to scan first.</translation>
    </message>
    <message>
        <source>此文件夹已经扫描过，是否继续扫描？</source>
        <translation>This folder was scanned already. Scan it again?</translation>
    </message>
    <message>
        <source>正在扫描文件夹：%1，请稍候...</source>
        <translation>Scanning the folder %1, please wait...</translation>
    </message>
    <message numerus="yes">
        <source>共%n个文件，扫描完毕。（已停止）</source>
        <translation>
            <numerusform>%n file, scan stopped.</numerusform>
            <numerusform>%n files, scan stopped.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>共%n个文件，扫描完毕。</source>
        <translation>
            <numerusform>%n file, scan complete.</numerusform>
            <numerusform>%n files, scan complete.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有%n个文件无法读取尺寸。</source>
        <translation>
            <numerusform>The size of %n more file could not be read.</numerusform>
            <numerusform>The size of %n more files could not be read.</numerusform>
        </translation>
    </message>
    <message>
        <source>需要密码</source>
        <translation>password needed</translation>
    </message>
    <message>
        <source>文件已损坏</source>
        <translation>damaged</translation>
    </message>
    <message>
        <source>没有页面</source>
        <translation>no pages</translation>
    </message>
    <message>
        <source>无法打开</source>
        <translation>cannot be opened</translation>
    </message>
    <message>
        <source>读取超时</source>
        <translation>timed out</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
</context>
<context>
    <name>pixtally::JobKeeper</name>
    <message numerus="yes">
        <source>程序上次未正常退出，是否恢复当时的清单（共%n行）？</source>
        <translation>
            <numerusform>Pixtally did not close properly last time. Restore the list it had open (%n row)?</numerusform>
            <numerusform>Pixtally did not close properly last time. Restore the list it had open (%n rows)?</numerusform>
        </translation>
    </message>
    <message>
        <source>无法写入恢复文件：%1（%2）。程序意外退出时，当前清单可能会丢失。</source>
        <translation>Cannot write the recovery file %1 (%2). Should the program end unexpectedly, the current list may be lost.</translation>
    </message>
</context>
<context>
    <name>pixtally::ListHistory</name>
    <message>
        <source>撤销%1</source>
        <translation>Undo %1</translation>
    </message>
    <message>
        <source>重做%1</source>
        <translation>Redo %1</translation>
    </message>
</context>
<context>
    <name>pixtally::LiveSettings</name>
    <message>
        <source>无法保存设置：%1（%2）</source>
        <translation>Cannot save the settings to %1 (%2)</translation>
    </message>
</context>
<context>
    <name>pixtally::MainWindow</name>
    <message>
        <source>扫描图片文件夹     </source>
        <translation>Scan a folder     </translation>
    </message>
    <message>
        <source>添加图片</source>
        <translation>Add Pictures</translation>
    </message>
    <message>
        <source>根据缩略图选择图片 </source>
        <translation>Pick by thumbnail </translation>
    </message>
    <message>
        <source>尺寸价格计算器         </source>
        <translation>Size and price calculator         </translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>恢复清单</source>
        <translation>Restore List</translation>
    </message>
    <message>
        <source>导入清单</source>
        <translation>Open List</translation>
    </message>
    <message>
        <source>应用单价</source>
        <translation>Apply Unit Price</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>添加空行</source>
        <translation>Add Empty Row</translation>
    </message>
    <message>
        <source>无法打开文件：%1</source>
        <translation>Cannot open the file %1</translation>
    </message>
    <message>
        <source>更改设置</source>
        <translation>Change Settings</translation>
    </message>
    <message>
        <source>选择客户</source>
        <translation>Choose Customer</translation>
    </message>
    <message>
        <source>扫描</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>%1 个文件夹，%2 个文件，已添加 %3 行</source>
        <translation>Folders: %1, files: %2, rows added: %3</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>合并</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source> 备注(&amp;N)</source>
        <translation> &amp;Note</translation>
    </message>
    <message>
        <source>客户(&amp;C)</source>
        <translation>&amp;Customer</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>单价(&amp;P)：</source>
        <translation>Unit &amp;price:</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>元/㎡</source>
        <translation>yuan/m²</translation>
    </message>
    <message>
        <source>扫描文件</source>
        <translation>Scanned</translation>
    </message>
    <message>
        <source>个，</source>
        <translation>file(s),</translation>
    </message>
    <message>
        <source>总面积</source>
        <translation>total area</translation>
    </message>
    <message>
        <source>㎡，</source>
        <translation>m²,</translation>
    </message>
    <message>
        <source>总金额</source>
        <translation>total amount</translation>
    </message>
    <message>
        <source>元</source>
        <translation>yuan</translation>
    </message>
    <message>
        <source>状态：就绪</source>
        <translation>Status: ready</translation>
    </message>
    <message>
        <source>Velmor图片尺寸统计工具 %1</source>
        <translation>Pixtally %1</translation>
    </message>
    <message>
        <source>恢复文件无法写入，程序意外退出时当前清单可能会丢失</source>
        <translation>The recovery file cannot be written: the list may be lost if the program ends unexpectedly</translation>
    </message>
</context>
<context>
    <name>pixtally::PrintPreviewFrame</name>
    <message>
        <source>预览</source>
        <translation>Print Preview</translation>
    </message>
    <message>
        <source>打印...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>导出PDF...</source>
        <translation>Export PDF...</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>Next Page</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>Previous Page</translation>
    </message>
    <message>
        <source>两页</source>
        <translation>Two Pages</translation>
    </message>
    <message>
        <source>一页</source>
        <translation>One Page</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>第 %1 页，共 %2 页</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>无法打印到所选的打印机或文件。</source>
        <translation>Cannot print to the chosen printer or file.</translation>
    </message>
    <message>
        <source>导出PDF</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>导出内容.pdf</source>
        <translation>Export.pdf</translation>
    </message>
    <message>
        <source>PDF文件 (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
    <message>
        <source>导出PDF失败：%1</source>
        <translation>The PDF export failed: %1</translation>
    </message>
    <message>
        <source>导出成功，是否现在查看导出内容？</source>
        <translation>Export complete. Open the file now?</translation>
    </message>
</context>
<context>
    <name>pixtally::ScanPage</name>
    <message>
        <source>文件夹(&amp;F)：</source>
        <translation>&amp;Folder:</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;#&quot;&gt;选择文件夹&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;#&quot;&gt;Choose a folder&lt;/a&gt;</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>选择一个文件夹</source>
        <translation>Choose a Folder</translation>
    </message>
    <message>
        <source>停止扫描</source>
        <translation>Stop Scan</translation>
    </message>
    <message>
        <source>开始扫描</source>
        <translation>Start Scan</translation>
    </message>
    <message>
        <source>扫描子文件夹(&amp;S)</source>
        <translation>Include &amp;subfolders</translation>
    </message>
</context>
<context>
    <name>pixtally::SettingsDialog</name>
    <message>
        <source>文件夹名</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>金额</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>宽</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>高</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>数量</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>像素尺寸</source>
        <translation>Pixels</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>色深</source>
        <translation>Colour depth</translation>
    </message>
    <message>
        <source>面积</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>单价</source>
        <translation>Unit price</translation>
    </message>
    <message>
        <source>文件路径</source>
        <translation>Folder path</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>在系统文件夹的右键菜单中添加“用Velmor图片尺寸工具扫描...”</source>
        <translation>Add “Scan with Pixtally...” to the file manager’s folder menu</translation>
    </message>
    <message>
        <source>当扫描图片的分辨率低于</source>
        <translation>Highlight pictures with a resolution below</translation>
    </message>
    <message>
        <source>打印扫描时间</source>
        <translation>Print the scan time</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>像素/英寸时显示警告色</source>
        <translation>pixels/inch</translation>
    </message>
    <message>
        <source>长、宽单位</source>
        <translation>Width and height in</translation>
    </message>
    <message>
        <source>总金额保留</source>
        <translation>Amounts with</translation>
    </message>
    <message>
        <source>位小数</source>
        <translation>decimals</translation>
    </message>
    <message>
        <source>面积保留</source>
        <translation>Areas with</translation>
    </message>
    <message>
        <source>打印行高</source>
        <translation>Printed row height</translation>
    </message>
    <message>
        <source>打印列宽请直接在主界面列表中拖动调整</source>
        <translation>Set the printed column widths by dragging the list’s columns</translation>
    </message>
    <message>
        <source>打印标题</source>
        <translation>Print title</translation>
    </message>
    <message>
        <source>打印落款</source>
        <translation>Print footer</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>System language</translation>
    </message>
    <message>
        <source>（重启后生效）</source>
        <translation>(after a restart)</translation>
    </message>
    <message>
        <source>扫描结果中显示以下列</source>
        <translation>Columns shown in the list</translation>
    </message>
</context>
<context>
    <name>pixtally::ShellFolderTree</name>
    <message>
        <source>文件系统</source>
        <translation>File System</translation>
    </message>
</context>
<context>
    <name>pixtally::ThumbnailPage</name>
    <message>
        <source>添加选中的图片</source>
        <translation>Add Selected Pictures</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>大图标</source>
        <translation>Large Icons</translation>
    </message>
    <message>
        <source>中图标</source>
        <translation>Medium Icons</translation>
    </message>
    <message>
        <source>小图标</source>
        <translation>Small Icons</translation>
    </message>
    <message>
        <source>缩略图</source>
        <translation>Thumbnails</translation>
    </message>
    <message numerus="yes">
        <source>共%n个文件</source>
        <translation>
            <numerusform>%n file</numerusform>
            <numerusform>%n files</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pixtally::WindowActions</name>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>导出数据为txt文件</source>
        <translation>Export as Text File</translation>
    </message>
    <message>
        <source>导出数据为Excel文件</source>
        <translation>Export as Excel Workbook</translation>
    </message>
    <message>
        <source>尺寸相同合并数量</source>
        <translation>Merge Equal Sizes</translation>
    </message>
    <message>
        <source>仅合并路同路径下的文件</source>
        <translation>Merge Only Within a Folder</translation>
    </message>
    <message>
        <source>打印</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>访问主页</source>
        <translation>Home Page</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>应用于选中行</source>
        <translation>Apply to Selected Rows</translation>
    </message>
    <message>
        <source>应用于所有行</source>
        <translation>Apply to All Rows</translation>
    </message>
    <message>
        <source>保存清单</source>
        <translation>Save List</translation>
    </message>
    <message>
        <source>导入清单</source>
        <translation>Open List</translation>
    </message>
    <message>
        <source>恢复上次清单</source>
        <translation>Restore Last List</translation>
    </message>
    <message>
        <source>空行</source>
        <translation>Empty Row</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>打开文件所在目录</source>
        <translation>Open Containing Folder</translation>
    </message>
    <message>
        <source>开始扫描</source>
        <translation>Start Scan</translation>
    </message>
    <message>
        <source>停止扫描</source>
        <translation>Stop Scan</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>Next Page</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>Previous Page</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
</context>
</TS>

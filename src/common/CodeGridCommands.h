#pragma once

// The code grid's own commands that other tabs start: the code-file import and the
// workbook import and export, the split of a code file, the operator's status check
// and the packages' contents. TMarkirovka implements them.
class TCodeGridCommands
{
public:
    TCodeGridCommands() = default;
    TCodeGridCommands(const TCodeGridCommands&) = delete;
    TCodeGridCommands& operator=(const TCodeGridCommands&) = delete;
    virtual ~TCodeGridCommands() = default;

    // The code-file import of "Открыть файл с кодами" into the code grid.
    virtual void OpenFileExecute() = 0;
    // "Импорт таблицы из Excel": a column of codes or a table into the grid.
    virtual void Excel1Click() = 0;
    // "Сохранить таблицу в Excel": the whole grid with its titles as an xlsx workbook.
    virtual void sbSaveXlsxClick() = 0;
    // Shows the window that splits the loaded code file into parts; the number of
    // parts written, 0 when the window was closed without splitting.
    virtual int splitCodeFile() = 0;
    // "Проверить статус кодов": the operator's status of every code of the grid.
    virtual void btnCheckClick() = 0;
    // "Просмотр КМ в упаковках": the packages' contents replace the grid.
    virtual void nViwAgregatClick() = 0;
};

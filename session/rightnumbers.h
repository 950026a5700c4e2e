#pragma once
// The right numbers (RightKind.RNo) by what they allow.  The first digit is
// the group: 1 system management, 2 stock documents, 3 finance and
// statistics.  Where one number guards several commands, each has its name.

namespace qf::Right {

// 1xx: system management
inline constexpr int Employees = 101;
inline constexpr int Operators = 102;
inline constexpr int Customers = 103;
inline constexpr int Goods = 104;
inline constexpr int ProductPrices = 105;      // and expense subjects
inline constexpr int SystemSettings = 106;     // document header, warehouses, fixed assets
inline constexpr int Suppliers = 107;
inline constexpr int ViewCost = 108;           // purchase prices and costs
inline constexpr int OuterOrder = 109;         // with export and the customer import
inline constexpr int ExportImport = 109;
inline constexpr int ProductionNotice = 110;
inline constexpr int SellBelowCost = 110;
inline constexpr int OpeningBalance = 111;
inline constexpr int AuditLog = 112;           // 操作日志 and 数据检查

// 2xx: stock documents
inline constexpr int GoodsReceipt = 201;
inline constexpr int SalesOrder = 202;
inline constexpr int MaterialRequisition = 202;
inline constexpr int SupplierReturn = 203;
inline constexpr int CustomerReturn = 204;
inline constexpr int MaterialStocktake = 204;
inline constexpr int Stocktake = 205;
inline constexpr int MaterialStockQuery = 205;
inline constexpr int StockQuery = 206;
inline constexpr int MaterialPost = 206;
inline constexpr int GoodsReceiptPost = 207;
inline constexpr int RequisitionReverse = 207;
inline constexpr int GoodsReceiptUnpost = 208;
inline constexpr int GoodsReceiptReverse = 209;
inline constexpr int SalesOrderPost = 210;
inline constexpr int SalesOrderUnpost = 211;
inline constexpr int SalesOrderReverse = 212;
inline constexpr int SupplierReturnPost = 213;
inline constexpr int SupplierReturnUnpost = 214;
inline constexpr int SupplierReturnReverse = 215;
inline constexpr int CustomerReturnPost = 216;
inline constexpr int CustomerReturnUnpost = 217;
inline constexpr int CustomerReturnReverse = 218;

// 3xx: finance and statistics
inline constexpr int Receipt = 301;
inline constexpr int ReceiptAudit = 302;
inline constexpr int ReceiptVoid = 303;
inline constexpr int CustomerReturnStatistics = 303;
inline constexpr int ExpenseVoucher = 304;
inline constexpr int SupplierReturnStatistics = 304;
inline constexpr int ExpenseVoucherPost = 305;
inline constexpr int ScrapStatistics = 305;
inline constexpr int ExpenseVoucherVoid = 306;
inline constexpr int Ledgers = 307;            // payroll, process steps, piece-rate wages
inline constexpr int Receivables = 308;        // and posting payroll
inline constexpr int Payables = 309;
inline constexpr int CustomerLedger = 310;     // and the financial summary
inline constexpr int SupplierLedger = 311;     // and the opening cash balance
inline constexpr int CustomerStatement = 312;
inline constexpr int SalesSummary = 313;
inline constexpr int SalesDetail = 314;        // and customer-return detail
inline constexpr int GoodsReceiptStatistics = 315;
inline constexpr int GoodsReceiptDetail = 316;
inline constexpr int ReceiptsTable = 317;
inline constexpr int ExpenseStatistics = 318;
inline constexpr int GoodsInOut = 319;
inline constexpr int ByGoodsWithProfit = 320;
inline constexpr int DetailPrintPreview = 321;

}  // namespace qf::Right
